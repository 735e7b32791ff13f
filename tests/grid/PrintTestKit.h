#pragma once
// Shared by the print tests: a stand-in print service that counts the jobs and prints each into a
// PDF file, readers of PDF files (poppler's pdfinfo and pdftotext), and the answers a user gives
// the print preview.
#include <QApplication>
#include <QMap>
#include <QPdfWriter>
#include <QProcess>
#include <QRectF>
#include <QSizeF>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QXmlStreamReader>
#include <algorithm>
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

// A word as the PDF draws it: its page (1-based) and its box in points from the page's top left.
struct PdfWord {
    int page;
    QString text;
    QRectF box;
};
struct PdfDoc {
    QList<QSizeF> pages;  // page sizes, points
    QList<PdfWord> words;
    // The words whose text contains part, in page and reading order.
    QList<PdfWord> Find(const QString& part) const {
        QList<PdfWord> out;
        for (const PdfWord& w : words)
            if (w.text.contains(part)) out << w;
        return out;
    }
    // Whether the word lies on its page, within the margins (points) left and right.
    bool InsideMargins(const PdfWord& w, double left, double right) const {
        const QSizeF size = pages.value(w.page - 1);
        return w.box.left() >= left - 0.5 && w.box.right() <= size.width() - right + 0.5 && w.box.top() >= 0 &&
               w.box.bottom() <= size.height();
    }
    // The words on the line of w (their vertical centres within w's box), left to right.
    QList<PdfWord> LineOf(const PdfWord& w) const {
        QList<PdfWord> out;
        for (const PdfWord& o : words)
            if (o.page == w.page && o.box.center().y() > w.box.top() && o.box.center().y() < w.box.bottom()) out << o;
        std::sort(out.begin(), out.end(), [](const PdfWord& a, const PdfWord& b) { return a.box.left() < b.box.left(); });
        return out;
    }
};

// The pages and the word boxes of a PDF file (pdftotext -bbox). The text layer holds a word whole
// even where the print cut it at a cell's edge; its box shows how far it was drawn.
// A word's gaps may come out as control characters, which are no XML: they are left out, as
// Squeezed does.
inline PdfDoc PdfBoxes(const QString& path) {
    PdfDoc doc;
    QString out = Run(QStringLiteral("pdftotext"),
                      {QStringLiteral("-bbox"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    out.removeIf([](QChar c) { return c.category() == QChar::Other_Control && c != QLatin1Char('\n'); });
    QXmlStreamReader xml(out);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const QXmlStreamAttributes a = xml.attributes();
        auto num = [&](const char* name) { return a.value(QLatin1String(name)).toDouble(); };
        if (xml.name() == QLatin1String("page")) {
            doc.pages << QSizeF(num("width"), num("height"));
        } else if (xml.name() == QLatin1String("word")) {
            const QRectF box(QPointF(num("xMin"), num("yMin")), QPointF(num("xMax"), num("yMax")));
            doc.words << PdfWord{int(doc.pages.size()), xml.readElementText(), box};
        }
    }
    return doc;
}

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
