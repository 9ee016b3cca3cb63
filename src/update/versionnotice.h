#pragma once

#include <QString>

#include <optional>

namespace orvane {

class HttpClient;

// Fetches `url` into a file of `folder` named after the address's last "/" segment. True only
// when a non-empty file arrived; an old notice file is deleted first and every failure is
// silent. The file is written in full or not at all.
bool DownloadFile(HttpClient &client, const QString &url, const QString &folder);

// The notice file's message when its first line is a number greater than `buildNumber`: every
// further line, each followed by CR LF.
std::optional<QString> newerVersionMessage(const QString &noticePath, int buildNumber);

// The start-up step: fetches the notice into `folder` as "cver.txt", returns its message when
// it announces a newer build, and leaves no notice file behind whatever happens.
std::optional<QString> checkVersionNotice(HttpClient &client, const QString &url,
                                          const QString &folder, int buildNumber);

// The address of the version notice: the environment variable ORVANE_VERSION_NOTICE_URL when
// it is set, else the address the program was built with.
QString versionNoticeUrl();

} // namespace orvane
