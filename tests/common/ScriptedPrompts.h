// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Answers the system's questions and dialogs from a script, and remembers what was shown.

#include "platform/win/Prompts.h"

#include <deque>
#include <optional>
#include <vector>

// Installs itself through SetPrompts when constructed and puts nullptr back when destroyed, not
// whatever was installed before. A test fills the answer fields first, runs the code that prompts,
// then reads the recorded texts and counters. Nothing resets these between calls, so one object's
// records add up over its whole life.
class ScriptedPrompts : public CPrompts {
public:
    ScriptedPrompts() { SetPrompts(this); }
    ~ScriptedPrompts() override { SetPrompts(nullptr); }

    int MessageBox(QWidget*, const QString& text, const QString& caption,
                   EnumMessageButtons buttons, const QString& detail) override {
        shown.push_back(text);
        captions.push_back(caption);
        details.push_back(detail);
        // A notice with only OK uses up no answer, so the queue has to list the real questions
        // alone.
        if (buttons == MB_OK_ONLY) {
            return IDOK;
        }
        // A question beyond the script gets No; front() on an empty deque would be undefined.
        if (answers.empty()) {
            return IDNO;
        }
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }

    bool ChooseColor(QWidget*, COLORREF& cr) override {
        ++colorDialogs;
        // Without a colour the dialog counts as shown but cancelled, and cr keeps its value.
        if (!color) {
            return false;
        }
        cr = *color;
        return true;
    }

    QString SaveFileName(QWidget*, const QString& defaultName, const QString&,
                         const QString&) override {
        saveDefaults.push_back(defaultName);
        // With saveNames {a, b} and saveName c, successive dialogs get a, b, c, c.
        if (!saveNames.empty()) {
            const QString name = saveNames.front();
            saveNames.pop_front();
            return name;
        }
        return saveName;
    }
    QString OpenFileName(QWidget*, const QString&, const QString&) override { return openName; }

    // Counts its steps and answers "cancelled" from step cancelAtStep on (0: never).
    struct ScriptedProgress : CProgress {
        explicit ScriptedProgress(ScriptedPrompts& owner) : m_owner(owner) {}
        bool Step(qint64) override {
            ++m_owner.progressSteps;
            // With cancelAtStep 3, steps 1 and 2 go on and step 3 cancels. The count is the
            // owner's, so it runs on through Restart and into the next progress window.
            return !m_bCancellable || m_owner.cancelAtStep == 0 ||
                   m_owner.progressSteps < m_owner.cancelAtStep;
        }
        void SetCancellable(bool cancellable) override { m_bCancellable = cancellable; }
        void Restart(qint64) override {}
        bool m_bCancellable = true;
        // The prompts object must outlive the progress it handed out.
        ScriptedPrompts& m_owner;
    };
    std::unique_ptr<CProgress> BeginProgress(QWidget*, const QString&, qint64) override {
        ++progressWindows;
        return std::make_unique<ScriptedProgress>(*this);
    }

    std::deque<int> answers; // IDYES / IDNO for the Yes/No questions, in order
    std::optional<COLORREF> color;
    QString saveName;
    std::deque<QString> saveNames; // answered first, one a dialog, before saveName
    std::vector<QString> saveDefaults;
    QString openName;
    std::vector<QString> shown;
    std::vector<QString> captions;
    std::vector<QString> details; // empty where a box had none
    int colorDialogs = 0;
    int progressWindows = 0;
    int progressSteps = 0;
    int cancelAtStep = 0;
};
