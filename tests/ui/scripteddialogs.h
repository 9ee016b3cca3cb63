/*
 * Implements Dialogs for tests without opening any window. Messages, questions and file-dialog
 * calls are appended as text to public lists. Questions and the three file calls take their
 * answers from queues, in order. When a queue runs dry, a question answers yes and a file dialog
 * returns an empty string, which cancels. Titles and texts are joined with '|', so a test compares
 * one string per call.
 */
#pragma once

#include "ui/dialogs.h"

#include <QStringList>

#include <deque>

namespace orvane::test {

// Answers every dialog from a script and records what was shown.
class ScriptedDialogs final : public Dialogs
{
public:
    void message(const QString &text) override { messages.append(text); }
    bool question(const QString &text) override
    {
        questions.append(text);
        return take(answers, true);
    }
    void titledMessage(const QString &title, const QString &text) override
    {
        messages.append(title + u'|' + text);
    }
    QString openFile(const QString &title, const QString &filter, const QString &fileName) override
    {
        fileDialogs.append(title + u'|' + filter + u'|' + fileName);
        return take(files, QString());
    }
    QString saveFile(const QString &title, const QString &filter, const QString &fileName) override
    {
        fileDialogs.append(title + u'|' + filter + u'|' + fileName);
        return take(files, QString());
    }
    QString chooseFolder(const QString &title, const QString &folder) override
    {
        fileDialogs.append(title + u'|' + folder);
        return take(files, QString());
    }

    QStringList messages;
    QStringList questions;
    QStringList fileDialogs;
    std::deque<bool> answers;
    std::deque<QString> files; // answers of the file dialogs in turn; "" cancels

private:
    // Pops the front so answers are used first in, first out. An empty queue returns the fallback
    // and is left unchanged.
    template <class T> static T take(std::deque<T> &queue, T fallback)
    {
        if (queue.empty())
            return fallback;
        T value = queue.front();
        queue.pop_front();
        return value;
    }
};

} // namespace orvane::test
