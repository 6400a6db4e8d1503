// Crash-safe recording: while a run is active every decoded buffer also goes to a journal
// beside the state file; a journal found at start-up holds what a crash kept from the state
// file, and is merged into the track.

#include "ui/KestraceDlg.h"

#include "lib/support/FileUtil.h"
#include "lib/support/LogCategories.h"
#include "platform/win/WaitCursor.h"
#include "ui/resources/ResMessageBox.h"
#include "ui/resources/StringTable.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <cstring>

namespace journal = kestrace::journal;

namespace {

std::vector<journal::Channel> ChannelsOf(const tagOscilloSetting& setting) {
    std::vector<journal::Channel> out;
    for (const tagOscilloElem& e : setting.arrElems) {
        out.push_back({e.strName.toStdString(), e.wObjCode, std::int32_t(e.eDataType)});
    }
    return out;
}

bool SamePoint(const tagTrackItem& a, const tagTrackItem& b) {
    return a.dwIndex == b.dwIndex && std::memcmp(&a.dX, &b.dX, sizeof a.dX) == 0 &&
           std::memcmp(&a.dY, &b.dY, sizeof a.dY) == 0 &&
           std::memcmp(&a.dZ, &b.dZ, sizeof a.dZ) == 0;
}

// Kept for a look by hand, never deleted.
void SetAside(const QString& path, const char* why) {
    const QString aside = path + QStringLiteral(".unrecovered-") +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QFile::rename(path, aside);
    qCWarning(lcStorage) << "journal" << path << why << "- kept as" << aside;
}

} // namespace

QString CKestraceDlg::JournalPath() {
    return g_fGetDocPath() + QStringLiteral("Plexaro/Track.journal");
}

void CKestraceDlg::StartJournal() {
    RecoverJournal(); // a journal left by an earlier session is never overwritten unread
    const std::vector<journal::Channel> channels = ChannelsOf(m_oscilloSetting);
    if (m_journal.IsOpen() && channels == m_journalChannels) {
        return; // this session's runs go on in the same journal
    }
    if (m_journal.IsOpen()) {
        // One journal holds one set of channels: what it has goes into the state file first.
        SaveState(StateFilePath());
    }
    g_fCreateAllDir(QFileInfo(JournalPath()).path());
    journal::Header header;
    header.period = m_oscilloSetting.wActualPeriod;
    header.channels = channels;
    m_journalChannels = channels;
    m_journal.Open(QFile::encodeName(JournalPath()).toStdString(), journal::EncodeHeader(header));
}

void CKestraceDlg::JournalBuffer() {
    if (m_journalRecord.size() > 8) {
        journal::FinishRecord(m_journalRecord);
        m_journal.Append(std::move(m_journalRecord));
    }
    m_journalRecord.clear();
    if (const int error = m_journal.TakeFailure()) {
        const QString cause =
            JournalPath() + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error));
        qCWarning(lcStorage).noquote() << "journal stopped:" << cause;
        ResMessageBoxDetail(this, IDS_JOURNAL_FAILED, cause);
    }
}

void CKestraceDlg::DropJournal() {
    m_journal.Close();
    m_journalChannels.clear();
    QFile::remove(JournalPath());
}

void CKestraceDlg::RecoverJournal() {
    if (m_bJournalChecked) {
        return;
    }
    m_bJournalChecked = true;
    const QString path = JournalPath();
    QFile file(path);
    if (!file.exists()) {
        return;
    }
    if (!QFileInfo(path).isFile()) {
        qCWarning(lcStorage) << "the journal" << path << "is not a regular file: not read";
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcStorage) << "cannot read the journal" << path << ":" << file.errorString();
        return;
    }
    CWaitCursor wait;
    const QByteArray bytes = file.readAll();
    file.close();
    const journal::Contents contents = journal::Decode(
        reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()));
    if (contents.end == journal::End::HeaderDamaged) {
        SetAside(path, "has no readable header");
        return;
    }
    if (contents.header.channels != ChannelsOf(m_oscilloSetting)) {
        SetAside(path, "was written for other channels than the state file's");
        return;
    }
    if (contents.end != journal::End::Clean) {
        qCWarning(lcStorage) << "journal" << path << "ends"
                             << (contents.end == journal::End::Torn ? "torn" : "damaged") << "after"
                             << contents.records << "records; the rest is lost";
    }

    // A crash between saving the state file and removing the journal leaves points that are
    // in both: they are taken once.
    std::size_t first = 0;
    if (m_arrTrack.GetSize() > 0) {
        const tagTrackItem last = m_arrTrack[m_arrTrack.GetSize() - 1];
        for (std::size_t i = contents.points.size(); i-- > 0;) {
            if (SamePoint(contents.points[i], last)) {
                first = i + 1;
                break;
            }
        }
    }
    m_chartCtrl.EnableRedraw(false);
    for (std::size_t i = first; i < contents.points.size(); ++i) {
        const tagTrackItem& p = contents.points[i];
        m_arrTrack.Add(p);
        AppendTrackPoint(p.dX, p.dY, p.dZ);
        TrimTrack();
    }
    UpdateAxisRange(false);
    m_chartCtrl.Redraw();
    m_chartCtrl.EnableRedraw(true);
    const std::size_t recovered = contents.points.size() - first;
    qCWarning(lcStorage) << "the last session ended without saving;" << recovered
                         << "points recovered from" << path;
    // Saved at once, so that the recovered points are safe before anything else happens.
    if (SaveState(StateFilePath())) {
        DropJournal();
    }
    ResMessageBoxText(this, ResFormat(IDS_JOURNAL_RECOVERED, int(recovered)));
}
