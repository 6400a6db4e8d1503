// SPDX-License-Identifier: GPL-3.0-or-later
#include "Prompts.h"
#include "lib/support/ColorRefQt.h"
#include "lib/support/FileUtil.h"

#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTextEdit>
#include <algorithm>
#include <memory>

CPrompts::~CPrompts() = default;
CProgress::~CProgress() = default;

namespace {

// While work runs inside a click, clicks and keys anywhere but in its progress window are
// dropped: the work must not be re-entered or its data changed under it, also before the
// window shows and for what is still queued when the work ends.
class CInputBlocker : public QObject {
public:
    explicit CInputBlocker(const QWidget& allowed) : m_allowed(allowed) {
        qApp->installEventFilter(this);
    }
    ~CInputBlocker() override {
        QCoreApplication::processEvents(); // what came meanwhile is dropped, not left queued
        qApp->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride: {
            const auto* widget = qobject_cast<const QWidget*>(watched);
            return !(widget && (widget == &m_allowed || m_allowed.isAncestorOf(widget)));
        }
        default:
            return false;
        }
    }

private:
    const QWidget& m_allowed;
};

class CProgressWindow : public CProgress {
public:
    CProgressWindow(QWidget* parent, const QString& label, qint64 total)
        : m_dialog(parent), m_blocker(m_dialog), m_total(std::max<qint64>(1, total)) {
        m_dialog.setLabelText(label);
        m_dialog.setRange(0, 1000);
        m_dialog.setAutoClose(false);
        m_dialog.setAutoReset(false);
        m_dialog.setWindowModality(Qt::WindowModal);
        m_dialog.setMinimumDuration(300);
        m_dialog.setValue(0);
        m_timer.start();
    }
    bool Step(qint64 done) override {
        if (m_timer.elapsed() >= 40) { // repaint and take input about 25 times a second
            m_timer.restart();
            m_dialog.setValue(int(std::clamp<qint64>(done * 1000 / m_total, 0, 999)));
            // Until the window is up and modal, clicks and keys wait: the work in progress
            // must not be re-entered or its data changed under it.
            QCoreApplication::processEvents(
                m_dialog.isVisible() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
        }
        return !m_dialog.wasCanceled();
    }
    void SetCancellable(bool cancellable) override {
        m_dialog.setCancelButton(cancellable ? new QPushButton(QProgressDialog::tr("Cancel"))
                                             : nullptr);
    }
    void Restart(qint64 total) override {
        m_total = std::max<qint64>(1, total);
        m_dialog.setValue(0);
    }

private:
    QProgressDialog m_dialog;
    CInputBlocker m_blocker;
    qint64 m_total;
    QElapsedTimer m_timer;
};

} // namespace

std::unique_ptr<CProgress> CPrompts::BeginProgress(QWidget* pParent, const QString& strLabel,
                                                   qint64 nTotal) {
    return std::make_unique<CProgressWindow>(pParent, strLabel, nTotal);
}

namespace {

// A box that only its buttons close: Escape would otherwise press No, and so would the
// title bar's close button.
class CButtonOnlyBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Escape) {
            e->accept();
            return;
        }
        QMessageBox::keyPressEvent(e);
    }
    void closeEvent(QCloseEvent* e) override {
        if (!clickedButton()) {
            e->ignore();
            return;
        }
        QMessageBox::closeEvent(e);
    }
};

} // namespace

int CPrompts::MessageBox(QWidget* pParent, const QString& strText, const QString& strCaption,
                         EnumMessageButtons eButtons, const QString& strDetail) {
    const bool yesNo = eButtons != MB_OK_ONLY;
    const auto buttons = yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok;
    const auto made = eButtons == MB_YES_NO_BY_BUTTON
                          ? std::make_unique<CButtonOnlyBox>(QMessageBox::NoIcon, strCaption,
                                                             strText, buttons, pParent)
                          : std::make_unique<QMessageBox>(QMessageBox::NoIcon, strCaption, strText,
                                                          buttons, pParent);
    QMessageBox& box = *made;
    box.setTextFormat(Qt::PlainText);
    if (!strDetail.isEmpty()) {
        box.setDetailedText(strDetail);
        // The box sizes itself to the short text; the cause needs room for a full sentence.
        if (auto* details = box.findChild<QTextEdit*>()) {
            details->setMinimumWidth(box.fontMetrics().averageCharWidth() * 64);
        }
    }
    // The box's layout takes the buttons' least width as its own: room for the whole title.
    if (auto* buttonBox = box.findChild<QDialogButtonBox*>()) {
        buttonBox->setMinimumWidth(MessageTitleWidth(box.font(), strCaption));
    }
    const int result = box.exec();
    if (yesNo) {
        return result == QMessageBox::Yes ? IDYES : IDNO;
    }
    return IDOK;
}

bool CPrompts::ChooseColor(QWidget* pParent, COLORREF& cr) {
    const QColor chosen = QColorDialog::getColor(ColorRefToQColor(cr), pParent);
    if (!chosen.isValid()) {
        return false;
    }
    cr = QColorToColorRef(chosen);
    return true;
}

int MessageTitleWidth(const QFont& font, const QString& strTitle) {
    QFont bold = font;
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    // The title bar's font may be larger than the box's; its icon and three buttons beside.
    return metrics.horizontalAdvance(strTitle) * 5 / 4 + 8 * metrics.height();
}

namespace {
QString g_lastFolder; // of the last file chosen in a file dialog
} // namespace

QString FileDialogFolder() {
    if (!g_lastFolder.isEmpty() && QFileInfo(g_lastFolder).isDir()) {
        return g_lastFolder;
    }
    return QDir::cleanPath(g_fGetDocPath());
}

void NoteFileDialogChoice(const QString& strPath) {
    if (!strPath.isEmpty()) {
        g_lastFolder = QFileInfo(strPath).absolutePath();
    }
}

namespace {

// The file chosen, noted for the next dialog; empty when cancelled.
QString ChosenFile(QFileDialog& dialog) {
    const QString chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
                               ? dialog.selectedFiles().first()
                               : QString();
    NoteFileDialogChoice(chosen);
    return chosen;
}

} // namespace

QString CPrompts::SaveFileName(QWidget* pParent, const QString& strDefaultName,
                               const QString& strFilter, const QString& strDefaultExt) {
    // A bare name goes into the folder the dialogs open in; a whole path keeps its own.
    const QString start = QFileInfo(strDefaultName).isAbsolute()
                              ? strDefaultName
                              : QDir(FileDialogFolder()).filePath(strDefaultName);
    QFileDialog dialog(pParent, QString(), start, strFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(strDefaultExt);
    dialog.setOption(QFileDialog::DontConfirmOverwrite); // the caller asks its own question
    // A name typed without extension takes the shown filter's, as the Windows dialog does.
    const auto takeFilterSuffix = [&dialog](const QString& filter) {
        const qsizetype star = filter.lastIndexOf(QLatin1String("*."));
        if (star >= 0) {
            dialog.setDefaultSuffix(filter.mid(star + 2).remove(QLatin1Char(')')));
        }
    };
    takeFilterSuffix(dialog.selectedNameFilter());
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, takeFilterSuffix);
    return ChosenFile(dialog);
}

QString CPrompts::OpenFileName(QWidget* pParent, const QString& strFilter,
                               const QString& strDefaultExt) {
    QFileDialog dialog(pParent, QString(), FileDialogFolder(), strFilter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(strDefaultExt);
    return ChosenFile(dialog);
}

namespace {
CPrompts g_realPrompts;
CPrompts* g_prompts = &g_realPrompts;
} // namespace

CPrompts& Prompts() {
    return *g_prompts;
}

void SetPrompts(CPrompts* pPrompts) {
    g_prompts = pPrompts ? pPrompts : &g_realPrompts;
}
