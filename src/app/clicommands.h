#pragma once

#include <QString>
#include <QStringList>

#include <cstdio>

namespace orvane {
class Texts;
}

// What the commands of orvane-cli share, and the commands that live in files of their own.
namespace orvane::cli {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

void print(FILE *stream, const QString &text);
// The user's language, loaded only when a message is to be shown.
const Texts &texts();
// Writes a text slot's message, with the path and the system's error when given; returns 1.
int fail(int slot, const QString &path = QString(), int systemError = 0);
// Writes a usage message; returns 2.
int usageError(const char *what);

// The arguments after the command's name.
int commandTree(const QStringList &args);
int commandSearch(const QStringList &args);
int commandList(const QStringList &args);
int commandStats(const QStringList &args);
int commandConvert(const QStringList &args);

} // namespace orvane::cli
