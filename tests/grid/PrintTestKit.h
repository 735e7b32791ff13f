#pragma once
// Shared by the print tests: a stand-in print service that counts the jobs and prints each into a
// PDF file, readers of PDF files (poppler's pdfinfo and pdftotext), and the answers a user gives
// the print preview.
#include <QApplication>
#include <QMap>
#include <QPdfWriter>
#include <QProcess>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <deque>

#include "grid/FrmSPPrint_Preview.h"
#include "grid/FrmSPPrint_PrintDlg.h"
#include "grid/PrintService.h"

namespace printkit {

struct Job {
    grid::PrintJob job;
    QString pdf;  // the file the job was printed into
};

class RecordingPrinting : public grid::PrintService {
  public:
    QStringList Printers() override { return printers; }
    QString DefaultPrinter() override { return defaultPrinter; }
    bool ChoosePrinter(const grid::PrinterChoice& current, const QString&, QWidget*,
                       grid::PrinterChoice* chosen) override {
        offered << (current.IsPdf() ? current.pdfFile : current.printer);
        if (choices.empty()) return false;
        const grid::PrinterChoice c = choices.front();
        choices.pop_front();
        if (c.printer.isEmpty() && !c.IsPdf()) return false;
        *chosen = c;
        return true;
    }
    bool Print(const grid::PrintJob& job, const std::function<bool(QPagedPaintDevice*)>& paint) override {
        if (fail) return false;
        Job j{job, dir.filePath(QStringLiteral("job%1.pdf").arg(jobs.size() + 1))};
        QPdfWriter writer(j.pdf);
        writer.setTitle(job.title);
        writer.setResolution(300);
        const bool ok = paint(&writer);
        jobs << j;
        return ok;
    }

    QStringList printers{QStringLiteral("A"), QStringLiteral("B")};
    QString defaultPrinter = QStringLiteral("A");
    std::deque<grid::PrinterChoice> choices;  // answers of the printer dialog (an empty one cancels)
    QStringList offered;          // the printer each dialog was preset with
    QList<Job> jobs;
    bool fail = false;
    QTemporaryDir dir;
};

inline QString Run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000)) return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// pdfinfo's fields ("Pages", "Title", "Page size", ...).
inline QMap<QString, QString> PdfInfo(const QString& path) {
    QMap<QString, QString> info;
    const QString out = Run(QStringLiteral("pdfinfo"), {path});
    for (const QString& line : out.split(QLatin1Char('\n'))) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon > 0) info.insert(line.left(colon).trimmed(), line.mid(colon + 1).trimmed());
    }
    return info;
}

inline int PdfPages(const QString& path) { return PdfInfo(path).value(QStringLiteral("Pages")).toInt(); }

// The text of one page (1-based), or of every page when page is 0, in reading order.
inline QString PdfText(const QString& path, int page = 0) {
    QStringList args{QStringLiteral("-enc"), QStringLiteral("UTF-8"), QStringLiteral("-layout")};
    if (page > 0) args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    args << path << QStringLiteral("-");
    return Run(QStringLiteral("pdftotext"), args);
}

// Text without blanks and control characters: how pdftotext renders the gap between two words
// depends on the font (a blank, nothing, or a control character), so comparisons leave them out.
inline QString Squeezed(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (!c.isSpace() && c.category() != QChar::Other_Control) out += c;
    return out;
}

// The squeezed text of one page, or of every page when page is 0.
inline QString PdfWords(const QString& path, int page = 0) { return Squeezed(PdfText(path, page)); }

// Answers the print preview the next print opens: its print button, then the print dialog's.
inline void PrintFromPreview() {
    QTimer::singleShot(0, [] {
        auto* pv = qobject_cast<grid::FrmSPPrint_Preview*>(QApplication::activeModalWidget());
        QVERIFY(pv);
        QTimer::singleShot(0, [] {
            auto* dlg = qobject_cast<grid::FrmSPPrint_PrintDlg*>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            dlg->cmdPrint->click();
        });
        pv->ClickButton(grid::FrmSPPrint_Preview::kPrint);
    });
}

}  // namespace printkit
