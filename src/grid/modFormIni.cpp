/*
 * Saves and restores the layout of list windows through INI files. LoadFormIni reads the file once
 * into a document, applies the window's position, size and state, then hands the same document to
 * one of two grid restores: by column number or by column id. Both build section names with
 * SectionBase, so a save must use the same grid name and index to be found again. Saving goes
 * through FolderOrFail and Write, which throw an AppError; SaveSpreadIni_Gn shows it in a box,
 * while SaveFormIni and SaveColWidthIni let it reach their caller.
 */
#include "grid/modFormIni.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "grid/SpreadGrid.h"
#include "grid/modSpread60.h"
#include "platform/AppError.h"
#include "platform/IniFile.h"
#include "platform/NumberFormat.h"
#include "platform/Paths.h"
#include "platform/Twips.h"
#include "shell/modFrmCtrl.h"

namespace grid {
namespace {

const QString kPosition = QStringLiteral("FormPosition");

// A value as the reader sees it: its first nine characters, trimmed.
QString Read(const platform::IniDocument& doc, const QString& section, const QString& key,
             const QString& def = QString()) {
    // The cut comes before the trim, so leading blanks use up part of the nine characters:
    // "12345.6789" reads as "12345.678".
    return doc.Value(section, key, def).left(9).trimmed();
}

// A flag of the hidden-column sections: its first character.
QChar Flag(const platform::IniDocument& doc, const QString& section, const QString& key) {
    const QString v = doc.Value(section, key, QStringLiteral("0"));
    // A missing key counts as "0"; a key with an empty value gives a null character, which also
    // differs from '1', so both mean "not set".
    return v.isEmpty() ? QChar() : v.at(0);
}

// A negative index means a grid outside a control array and adds nothing. Index 0 is a real one:
// "list" gives "list_0" with 0 and plain "list" with -1.
QString SectionBase(const SpreadGrid* sp, int index) {
    QString base = sp->objectName();
    if (index >= 0) base += QLatin1Char('_') + QString::number(index);
    return base;
}

int GridIndex(const SpreadGrid* sp) { return shell::IsControlArray(sp) ? sp->property("Index").toInt() : -1; }

// Twips to pixels, rounding negative positions (a window left of the screen) the same way.
// Numbers far beyond any screen are held at a billion pixels, which every range check refuses.
int Px(double twips, double perPixel) {
    // The clamp must come before the conversion to int, which could not hold a larger number. At
    // 15 twips per pixel, -37.5 twips is -2.5 pixels and rounds to -3, the mirror of 2.5 to 3.
    const double px = twips / perPixel;
    return std::isfinite(px) ? int(std::lround(std::clamp(px, -1e9, 1e9))) : int(1e9);
}
int PxX(double twips) { return Px(twips, platform::TwipsPerPixelX()); }
int PxY(double twips) { return Px(twips, platform::TwipsPerPixelY()); }

// Single precision with seven significant digits. For values from 1 up, written without an
// exponent, a sign, seven digits and the point come to nine characters, which is what Read keeps.
QString Single(double v) { return QString::number(float(v), 'g', 7); }

QString FolderOrFail() {
    const QString folder = platform::DataSubfolder(QStringLiteral("FormIni"));
    if (folder.isEmpty())
        throw platform::AppError(76, QStringLiteral("modFormIni"), QStringLiteral("Path not found"));
    return folder;
}

// A failed write ends the save at that key by exception; keys written before it stay in the file.
void Write(const QString& file, const QString& section, const QString& key, const QString& value) {
    if (!platform::WriteIniString(file, section, key, value))
        throw platform::AppError(75, QStringLiteral("modFormIni"), QStringLiteral("Path/File access error"));
}

// Values a layout file may set. One outside its range (a file edited by hand or written for
// another screen) is skipped like a missing one: the design value stays and the rest of the file
// still applies, so a bad value can never leave a window unreadable or out of reach.
constexpr double kMinFontSize = 8, kMaxFontSize = 60;     // points, the grid menu's own range
constexpr double kMinRowHeight = 8, kMaxRowHeight = 300;  // the grid menu's own range
constexpr double kMaxColWidth = 255;                      // characters; 0 applies (a column dragged shut)
constexpr int kMaxWindowSide = 16384;  // pixels
constexpr int kMinReach = 40;  // pixels of the screens a restored window's left and top edges leave free

// Both ends count as inside. A NaN fails both comparisons and is therefore refused.
bool InRange(double v, double lo, double hi) { return v >= lo && v <= hi; }

// All screens together; empty without a screen.
QRect Desktop() {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->virtualGeometry() : QRect();
}

void ApplyGeneral(SpreadGrid* sp, const platform::IniDocument& doc, const QString& base) {
    const double font = platform::Val(Read(doc, base + QStringLiteral("_General"), QStringLiteral("FontSize")));
    if (InRange(font, kMinFontSize, kMaxFontSize)) {
        // -1 in both directions addresses the whole grid. Row 0, the heading, gets the font in a
        // second pass, with the column still at -1.
        sp->setCol(-1);
        sp->setRow(-1);
        sp->setFontSize(font);
        sp->setRow(0);
        sp->setFontSize(font);
    }
    const double height = platform::Val(Read(doc, base + QStringLiteral("_General"), QStringLiteral("RowHeight")));
    if (InRange(height, kMinRowHeight, kMaxRowHeight)) {
        sp->SetRowHeight(-1, height);
        // The heading row is two units higher than the others: a saved 20 gives rows of 20 and a
        // heading of 22.
        sp->SetRowHeight(0, height + 2);
    }
}

void LoadNumberScheme(SpreadGrid* sp, const platform::IniDocument& doc, int index) {
    const QString base = SectionBase(sp, index);
    const QString widths = base + QStringLiteral("_ColsWidth");
    for (int c = 1; c <= sp->MaxCols(); ++c) {
        const QString v = Read(doc, widths, QString::number(c));
        // The numeric test keeps a missing width apart from a saved 0. Without it an empty text
        // would count as 0, which is in range, and shut the column.
        if (IsNumericText(v) && InRange(platform::Val(v), 0, kMaxColWidth)) sp->SetColWidth(c, platform::Val(v));
    }
    ApplyGeneral(sp, doc, base);
}

// Works in two passes. The first collects the ids and sets widths and hidden flags while the
// columns stand still; the second moves columns, looking up each id afresh because every move can
// renumber the others.
void LoadIdScheme(SpreadGrid* sp, const platform::IniDocument& doc, int index) {
    const QString base = SectionBase(sp, index);
    const QString widths = base + QStringLiteral("_ColsWidth");
    const QString hide = base + QStringLiteral("_FILEDHIDE");
    const QString hideInit = base + QStringLiteral("_FILEDHIDE_INIT");
    QStringList ids;
    for (int c = 1; c <= sp->MaxCols(); ++c) {
        sp->setCol(c);
        const QString id = sp->ColId();
        ids << id;
        const QString w = Read(doc, widths, id);
        if (IsNumericText(w) && InRange(platform::Val(w), 0, kMaxColWidth)) {
            const int at = sp->GetColFromID(id);
            if (at > 0) sp->SetColWidth(at, platform::Val(w));
        }
        // The current column is set again after the width lookup, so that the hidden flags go to
        // column c.
        sp->setCol(c);
        // This flag works both ways: without a '1' the column is shown, even if the design hid it.
        // The second section can only hide, so "0" here and "1" there leaves the column hidden.
        sp->setColHidden(Flag(doc, hide, id) == QLatin1Char('1'));
        if (Flag(doc, hideInit, id) == QLatin1Char('1')) sp->setColHidden(true);
    }
    const QString location = base + QStringLiteral("_ColsLocation");
    for (const QString& id : ids) {
        if (id.isEmpty()) continue;
        const QString v = Read(doc, location, id);
        if (!IsNumericText(v)) continue;
        const int c = sp->GetColFromID(id);
        if (c < 1) continue;
        long t = long(std::nearbyint(platform::Val(v)));  // halves to the even neighbour
        // SpreadMyMoveCols takes the column to insert before, counted while the old column is
        // still in place. Moving column 2 to position 4 therefore needs target 5: once column 2 is
        // deleted, the moved one stands at 4. A move to the left needs no correction.
        if (c < t) t += 1;
        SpreadMyMoveCols(sp, c, c, t);
    }
    ApplyGeneral(sp, doc, base);
}

}  // namespace

bool IsNumericText(const QString& text) {
    const QString t = text.trimmed();
    qsizetype i = 0;
    const qsizetype n = t.size();
    if (i < n && (t[i] == u'+' || t[i] == u'-')) ++i;
    bool digits = false;
    // A comma is accepted once a digit has come before it, and group lengths are not checked:
    // "1,2" passes, ",5" does not.
    while (i < n && (t[i].isDigit() || (t[i] == u',' && digits))) {
        if (t[i].isDigit()) digits = true;
        ++i;
    }
    if (i < n && t[i] == u'.') {
        ++i;
        while (i < n && t[i].isDigit()) {
            digits = true;
            ++i;
        }
    }
    // At least one digit is needed before or after the point: "5." and ".5" pass, while "." and
    // "-" fail.
    if (!digits) return false;
    if (i < n && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        if (i < n && (t[i] == u'+' || t[i] == u'-')) ++i;
        const qsizetype s = i;
        while (i < n && t[i].isDigit()) ++i;
        // An exponent mark needs digits of its own, so "1e" and "1e+" are not numeric.
        if (s == i) return false;
    }
    // The whole text must be used up; "12px" stops at the p and fails.
    return i == n;
}

QString FormIniPath(const QString& formName, const QString& suffix) {
    return platform::DataPath(QStringLiteral("FormIni/") + formName + suffix + QStringLiteral(".ini"));
}

// Has no error box of its own, unlike LoadFormIni: an AppError raised on the way goes to the
// caller.
void LoadSpreadIni(SpreadGrid* sp, const QString& path, int index) {
    LoadNumberScheme(sp, platform::IniDocument::Read(path), index);
}

void LoadSpreadIniById(SpreadGrid* sp, const QString& path, int index) {
    LoadIdScheme(sp, platform::IniDocument::Read(path), index);
}

void LoadFormIni(QWidget* form, bool posOnly, const QString& suffix, bool anyLeft, bool byId) {
    if (!form) return;
    const QString path = FormIniPath(form->objectName(), suffix);
    if (!QFileInfo::exists(path)) return;
    try {
        const platform::IniDocument doc = platform::IniDocument::Read(path);
        // A window keeps its left and top edges on the screens and a size no screen set-up exceeds
        // (a window saved on a larger screen keeps its size).
        const QRect desk = Desktop();
        // With one screen 1920 pixels wide starting at 0, a left edge from -3840 to 1879 is
        // accepted. Without a screen there is nothing to check against and every position passes.
        auto reachableX = [&](int px) { return desk.isEmpty() || (px <= desk.right() - kMinReach && px >= desk.left() - 2 * desk.width()); };
        auto reachableY = [&](int py) { return desk.isEmpty() || (py >= desk.top() && py <= desk.bottom() - kMinReach); };
        auto sizeOk = [](int px) { return px >= 1 && px <= kMaxWindowSide; };
        const QString left = Read(doc, kPosition, QStringLiteral("Left"));
        if (IsNumericText(left)) {
            const double v = platform::Val(left);
            // A Left of exactly 0 is ignored in both modes; anyLeft adds the negative values.
            if ((anyLeft ? v != 0 : v > 0) && reachableX(PxX(v))) form->move(PxX(v), form->y());
        }
        const QString top = Read(doc, kPosition, QStringLiteral("Top"));
        if (IsNumericText(top) && platform::Val(top) > 0 && reachableY(PxY(platform::Val(top))))
            form->move(form->x(), PxY(platform::Val(top)));
        if (!posOnly) {
            const QString w = Read(doc, kPosition, QStringLiteral("Width"));
            if (IsNumericText(w) && sizeOk(PxX(platform::Val(w))))
                form->resize(PxX(platform::Val(w)), form->height());
            const QString h = Read(doc, kPosition, QStringLiteral("Height"));
            if (IsNumericText(h) && sizeOk(PxY(platform::Val(h))))
                form->resize(form->width(), PxY(platform::Val(h)));
            const QString st = Read(doc, kPosition, QStringLiteral("WindowState"));
            if (IsNumericText(st)) {
                const int state = int(platform::Val(st));
                const int now = form->isMaximized() ? 2 : form->isMinimized() ? 1 : 0;
                // State 2 is maximised, and switching to it is the one change applied: a saved 0
                // does not bring a maximised window back to normal. It follows the move and
                // resize, so those act before the window is maximised here.
                if (state != now && state == 2) form->setWindowState(form->windowState() | Qt::WindowMaximized);
            }
        }
        // The grids are restored with posOnly as well; that switch leaves out the width, height
        // and window state.
        for (SpreadGrid* sp : form->findChildren<SpreadGrid*>()) {
            const int index = GridIndex(sp);
            if (byId) {
                LoadIdScheme(sp, doc, index);
            } else {
                LoadNumberScheme(sp, doc, index);
            }
        }
    } catch (const platform::AppError& e) {
        // Whatever was applied before the error stays; the remaining values and grids keep their
        // present layout.
        platform::ErrBox(e, QStringLiteral("LoadFormIni of Module modFormIni\r\n") + path);
    }
}

void SaveFormIni(QWidget* form, const QString& suffix) {
    if (!form || !form->isVisible() || form->isMinimized()) return;
    FolderOrFail();
    const QString path = FormIniPath(form->objectName(), suffix);
    const bool maximized = form->isMaximized();
    Write(path, kPosition, QStringLiteral("WindowState"), maximized ? QStringLiteral("2") : QStringLiteral("0"));
    // A maximised window records just its state, so the position and size of an earlier normal
    // save remain in the file for the next restore.
    if (maximized) return;
    // Qt's x and y include the window frame while width and height do not. The restore's move and
    // resize follow the same convention, so the values fit without correction.
    Write(path, kPosition, QStringLiteral("Left"), Single(platform::PixelsToTwipsX(form->x())));
    Write(path, kPosition, QStringLiteral("Top"), Single(platform::PixelsToTwipsY(form->y())));
    Write(path, kPosition, QStringLiteral("Width"), Single(platform::PixelsToTwipsX(form->width())));
    Write(path, kPosition, QStringLiteral("Height"), Single(platform::PixelsToTwipsY(form->height())));
}

void SaveColWidthIni(QWidget* form, SpreadGrid* sp, long col, const QString& suffix, int index, bool mirror,
                     SpreadGrid* mirrorGrid) {
    if (!form || !sp || !sp->isVisible()) return;
    FolderOrFail();
    const QString path = FormIniPath(form->objectName(), suffix);
    const QString width = Single(sp->ColWidth(int(col)));
    // The key is the column number, as LoadNumberScheme reads it; LoadIdScheme looks for column
    // ids in this section instead. The index must equal what GridIndex finds for the grid on
    // loading.
    Write(path, SectionBase(sp, index) + QStringLiteral("_ColsWidth"), QString::number(col), width);
    // The mirror grid's section carries no index, so it is found again by a grid outside a control
    // array.
    if (mirror && mirrorGrid)
        Write(path, mirrorGrid->objectName() + QStringLiteral("_ColsWidth"), QString::number(col), width);
}

// Both form and sp must be non-null. The keys that ApplyGeneral reads back from this section are
// FontSize and RowHeight.
void SaveSpreadIni_Gn(QWidget* form, SpreadGrid* sp, const QString& key, const QString& value, const QString& suffix,
                      bool indexed) {
    try {
        FolderOrFail();
        QString base = sp->objectName();
        if (indexed) base += QLatin1Char('_') + QString::number(sp->property("Index").toInt()).trimmed();
        Write(FormIniPath(form->objectName(), suffix), base + QStringLiteral("_General"), key, value);
    } catch (const platform::AppError& e) {
        platform::ErrBox(e, QStringLiteral("SaveSpreadIni_Gn of Module modFormIni"));
    }
}

// The name already includes the suffix. A file that does not exist is no error and passes
// silently; one that cannot be removed is reported in a box.
void DelFormIni(const QString& name) {
    const QString path = platform::DataPath(QStringLiteral("FormIni/") + name + QStringLiteral(".ini"));
    if (QFileInfo::exists(path) && !QFile::remove(path))
        platform::ErrBox(platform::AppError(75, QStringLiteral("modFormIni"), QStringLiteral("Path/File access error")),
                         QStringLiteral("DelFormIni of Module modFormIni"));
}

}  // namespace grid
