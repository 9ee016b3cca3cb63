/*
 * Names the Texts slots by the message each shows; a [Vars] line whose key is the number fills it,
 * so "43=..." sets the WriteFailed text.
 */
#pragma once

namespace orvane::Slot {

// The text slots the program shows, by role. Language files fill them.
inline constexpr int OpenDatabaseTitle = 0;
// The list maker reports this when it requires a format line and the database's first line differs
// or the file is empty.
inline constexpr int NotADatabase = 1;
inline constexpr int ScanStartRefused = 3;
inline constexpr int SearchNeedsDatabase = 4;
inline constexpr int NewDatabaseTitle = 5;
inline constexpr int ScanNeedsDatabase = 6;
inline constexpr int RemoveNeedsMirror = 7;
inline constexpr int RemoveQuestion = 8;
inline constexpr int ConvertOpenTitle = 9;
inline constexpr int ConvertSaveTitle = 10;
// convertDatabase also gives this for an empty source name, before anything is read.
inline constexpr int ConvertSameOrEmpty = 11;
inline constexpr int ConvertAlreadyCurrent = 12;
inline constexpr int ConvertNeedsBup = 13;
inline constexpr int MirrorListTooltip = 14;
inline constexpr int HelpCannotStart = 15;
inline constexpr int StatusMirrorsOpened = 16;
inline constexpr int StatusFirst = 17;
inline constexpr int StatusStartup = 18;
inline constexpr int StatusTreeBuilt = 19;
inline constexpr int ListNeedsDatabase = 20;
inline constexpr int ListNeedsFilter = 21;
inline constexpr int ListNeedsOutput = 22;
inline constexpr int ListSaveTitle = 23;
inline constexpr int ConvertNotice = 26;
inline constexpr int StatsDatabase = 27;
inline constexpr int StatsSecondLine = 28;
inline constexpr int StatsFormatLine = 29;
inline constexpr int StatsEndLine = 30;
inline constexpr int StatsSummaryHeading = 31;
inline constexpr int StatsMirrors = 32;
inline constexpr int StatsFiles = 33;
inline constexpr int StatsTotalSize = 34;
inline constexpr int StatsNeedsDatabase = 35;

// Failure reports of this program, from 43 upward.
inline constexpr int WriteFailed = 43;
inline constexpr int ReadFailed = 44;
inline constexpr int RewriteFailed = 45;
inline constexpr int ScanLeftOut = 46;
inline constexpr int ScanCancelled = 47;
inline constexpr int NoSuchMirror = 48;
inline constexpr int ScanFilesFound = 49;
inline constexpr int InvalidPattern = 50;

// The list maker's failures.
inline constexpr int ListTemplateUnreadable = 51;
// Reported when the page template holds no "[LISTINPUT]" in any letter case.
inline constexpr int ListTemplateNoMarker = 52;
// Also stands for an empty output path, with ENOENT, and for sorted rows running out of memory,
// with ENOMEM.
inline constexpr int ListOutputFailed = 53;
inline constexpr int ListInvalidFilter = 54;
inline constexpr int ListDatabaseUnreadable = 55;

// The converter's failures.
inline constexpr int ConvertSourceUnreadable = 57;
// Every failure slot is nonzero, which the converter needs: ConvertOutcome reads errorSlot 0 as
// success.
inline constexpr int ConvertTargetFailed = 58;

// Equals Texts::kSlotCount, so slots run 0..1000, the range slotFromKey accepts.
inline constexpr int Count = 1001;

} // namespace orvane::Slot
