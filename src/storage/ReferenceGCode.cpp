// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReferenceGCode.h"

#include "acquisition/TrackPlane.h"

#include <cmath>
#include <map>
#include <optional>

namespace {

using kestrace::analysis::GeometryFault;
using kestrace::analysis::MagnitudeFault;
using kestrace::analysis::MakeArc;
using kestrace::analysis::MakeLine;
using kestrace::analysis::MakeRefFault;
using kestrace::analysis::RefElement;
using kestrace::analysis::RefFault;
using kestrace::analysis::RefFaultKind;
using kestrace::analysis::RefNumber;
using kestrace::analysis::RefPart;
using kestrace::analysis::RefPoint;
using kestrace::analysis::RefSubject;

// Turns G-code text into a reference path of lines and arcs, or into one fault with its line
// number. A line is stripped of comments and cut into words; the words first update the motion,
// plane, units and incremental mode and gather axis, centre and radius values, and the move is
// worked out after the last of them, so a G91 written after X5 still governs that X5. Modes and
// position carry over from line to line, so lines have to be read in order. The first fault drops
// the path read so far. Words passed over are tallied and become notes at the end.
struct Word {
    char letter = 0;
    double value = 0.0;
    QByteArray text; // as written, for messages
};

// The words of one line without its comments; false with the reason when one cannot be read.
bool SplitWords(const QByteArray& line, std::vector<Word>& words, RefFault& error) {
    QByteArray clean;
    int depth = 0;
    for (char ch : line) {
        // A semicolon inside parentheses is part of that comment, so it ends the line's code only
        // at depth 0.
        if (ch == ';' && depth == 0) {
            break;
        }
        if (ch == '(') {
            ++depth;
        } else if (ch == ')' && depth > 0) {
            // A closing parenthesis with none open fails this test and is kept as text, so the
            // word loop below refuses it as not a word.
            --depth;
        } else if (depth == 0 && ch != ' ' && ch != '\t' && ch != '\r') {
            // Blanks go even from inside a word, so "X 1 0" is read as X10; dropping the carriage
            // return lets files with CRLF line ends through.
            clean += ch;
        }
    }
    // The depth starts at 0 on each line, so a comment cannot run on to the next one.
    if (depth > 0) {
        error = MakeRefFault(RefFaultKind::CommentOpen);
        return false;
    }
    int i = 0;
    const int n = int(clean.size());
    while (i < n) {
        const char letter = char(std::toupper(static_cast<unsigned char>(clean[i])));
        if (letter == '%' && i == 0 && n == 1) {
            return true; // a program's start or end mark
        }
        if (letter < 'A' || letter > 'Z') {
            error = MakeRefFault(RefFaultKind::NotAWord, {QString::fromLatin1(clean.mid(i))});
            return false;
        }
        int j = i + 1;
        while (j < n && (std::isdigit(static_cast<unsigned char>(clean[j])) || clean[j] == '.' ||
                         clean[j] == '-' || clean[j] == '+')) {
            ++j;
        }
        const QByteArray number = clean.mid(i + 1, j - i - 1);
        bool ok = false;
        const double value = number.toDouble(&ok);
        if (!ok || !std::isfinite(value)) {
            error =
                MakeRefFault(RefFaultKind::NoNumber, {QString::fromLatin1(clean.mid(i, j - i))});
            return false;
        }
        words.push_back({letter, value, clean.mid(i, j - i)});
        i = j;
    }
    return true;
}

// The distance from a chord's middle to the centre of a circle of radius r through its ends,
// sqrt(r^2 - (chord/2)^2), taken as r sqrt((1 - q)(1 + q)) with q = chord / 2r: no square of
// r overflows where the centre itself is finite, and a chord near the diameter loses nothing.
double HalfOtherSide(double r, double chord) {
    // The caller lets a chord exceed 2r by one part in 10^9, which would make 1 - q negative and
    // the root NaN without the cap. With r = 5 and chord = 6, q is 0.6, the root of 0.4 * 1.6 is
    // 0.8 and the result 4. r must be above 0.
    const double q = std::min(1.0, chord / (2.0 * r));
    return r * std::sqrt((1.0 - q) * (1.0 + q));
}

// Where a move ends, in millimetres, after the units and incremental steps: each axis must
// stay finite and within what the analyses can square.
RefFault PositionFault(const double end[3]) {
    static const RefSubject kAxes[3] = {RefSubject::MoveEndX, RefSubject::MoveEndY,
                                        RefSubject::MoveEndZ};
    // The names above stand in the order of end[], X, Y, Z; the first axis at fault is the one
    // reported.
    for (int a = 0; a < 3; ++a) {
        if (RefFault fault = MagnitudeFault(kAxes[a], end[a]); fault.IsSet()) {
            return fault;
        }
    }
    return {};
}

} // namespace

QStringList tagReferenceRead::Notes() const {
    QStringList out;
    for (const RefFault& note : notes) {
        out << note.Describe();
    }
    return out;
}

tagReferenceRead ReadGCodeReference(const QByteArray& text) {
    tagReferenceRead out;
    // The state the program sets: every axis's position, the motion, the plane, the modes.
    double pos[3] = {0.0, 0.0, 0.0}; // X, Y, Z in millimetres
    // G0 to G3 stay in force until another replaces them, so a line with only X and Y repeats the
    // last motion.
    int motion = -1;                 // 0, 1, 2, 3; -1 none yet
    int plane = 17;
    bool incremental = false;
    double unit = 1.0; // millimetres per program unit
    // Words passed over, by letter: a program of many F words gives a line, not one a word.
    struct Passed {
        int count = 0;
        int firstLine = 0;
        QString firstWord;
    };
    // Being a map, it gives the notes in order of letter, not in the order the words were met.
    std::map<char, Passed> passed;
    const QList<QByteArray> lines = text.split('\n');
    for (int ln = 0; ln < lines.size(); ++ln) {
        const int lineNo = ln + 1;
        std::vector<Word> words;
        RefFault error;
        // The result is replaced by an empty one, so bOk is false and no half-read path or note
        // goes out with the fault. The line number is set here because the helpers that make
        // faults do not know it.
        auto fail = [&](RefFault why) {
            out = tagReferenceRead{};
            out.fault = std::move(why);
            out.fault.nLine = lineNo;
            return out;
        };
        if (!SplitWords(lines[ln], words, error)) {
            return fail(error);
        }
        // Optional tells an axis left out from one given as 0: the first keeps its position, the
        // second moves to 0 in absolute mode.
        std::optional<double> target[3];
        std::optional<double> centre[3];
        std::optional<double> radius;
        bool moveWord = false;
        for (const Word& w : words) {
            switch (w.letter) {
            case 'G': {
                const double g = w.value;
                // A code beyond any G word (or not whole) is refused before it is made an int.
                const bool whole = g >= 0.0 && g < 1000.0 && std::floor(g) == g;
                const int code = whole ? int(g) : -1;
                if (!whole) {
                    return fail(
                        MakeRefFault(RefFaultKind::WordUnsupported, {QString::fromLatin1(w.text)}));
                }
                // Where one line holds several codes of a group, the last one wins.
                if (code >= 0 && code <= 3) {
                    motion = code;
                } else if (code == 17 || code == 18 || code == 19) {
                    plane = code;
                } else if (code == 20 || code == 21) {
                    unit = code == 20 ? 25.4 : 1.0;
                } else if (code == 90 || code == 91) {
                    incremental = code == 91;
                } else {
                    return fail(
                        MakeRefFault(RefFaultKind::GUnsupported, {QString::fromLatin1(w.text)}));
                }
                break;
            }
            case 'X':
            case 'Y':
            case 'Z':
                // The value stays in program units here; unit and mode are applied after the whole
                // line is read, since a G20 or G91 may follow.
                target[w.letter - 'X'] = w.value;
                moveWord = true;
                break;
            case 'I':
            case 'J':
            case 'K':
                centre[w.letter - 'I'] = w.value;
                break;
            case 'R':
                radius = w.value;
                break;
            case 'N':
                break; // a line number
            case 'F':
            case 'S':
            case 'T':
            case 'M':
            case 'O':
                // operator[] makes a zeroed entry at a letter's first use, so the old count is 0
                // just once and the first line and word are kept from then.
                if (Passed& p = passed[w.letter]; p.count++ == 0) {
                    p.firstLine = lineNo;
                    p.firstWord = QString::fromLatin1(w.text);
                }
                break;
            default:
                return fail(
                    MakeRefFault(RefFaultKind::WordUnsupported, {QString::fromLatin1(w.text)}));
            }
        }
        // Without an axis word there is no move: the line may still have set modes. Centre or
        // radius words alone are refused, so a full circle has to name its end, as in "G2 X0 I5"
        // from X0.
        if (!moveWord) {
            if (centre[0] || centre[1] || centre[2] || radius) {
                return fail(MakeRefFault(RefFaultKind::ArcWithoutEnd));
            }
            continue;
        }
        if (motion < 0) {
            return fail(MakeRefFault(RefFaultKind::MoveBeforeMotion));
        }
        double end[3];
        for (int a = 0; a < 3; ++a) {
            // In inches, X2 gives 50.8 in absolute mode; from 10 mm in incremental mode it gives
            // 10 + 50.8 = 60.8.
            end[a] =
                target[a] ? (incremental ? pos[a] + *target[a] * unit : *target[a] * unit) : pos[a];
        }
        // This comes before any geometry, so the differences and lengths below work on checked
        // coordinates.
        if (RefFault fault = PositionFault(end); fault.IsSet()) {
            return fail(fault);
        }
        // The plane's two axes and the display plane they make.
        const int hAxis = plane == 17 ? 0 : (plane == 18 ? 2 : 1);
        const int vAxis = plane == 17 ? 1 : (plane == 18 ? 0 : 2);
        const int display = plane == 17 ? PLANE_XY : (plane == 18 ? PLANE_ZX : PLANE_YZ);
        // The path has one plane for all its elements. A plane may still change while no element
        // has been made, for instance after moves along the third axis alone.
        if (!out.path.elements.empty() && display != out.path.nPlane) {
            return fail(MakeRefFault(RefFaultKind::PlaneChanges));
        }
        out.path.nPlane = display;
        const RefPoint a{pos[hAxis], pos[vAxis]};
        const RefPoint b{end[hAxis], end[vAxis]};
        // The axis numbers add up to 3, so this is the one left over: for G18, 3 - 2 - 0 = 1,
        // which is Y.
        const int out3 = 3 - hAxis - vAxis;
        // An exact comparison serves here, because an axis not named takes its end straight from
        // pos.
        if (motion >= 2 && end[out3] != pos[out3]) {
            return fail(MakeRefFault(RefFaultKind::Helix));
        }
        if (motion <= 1) {
            // A move along the third axis alone has no length in the plane and makes no element,
            // yet the position below still follows it.
            if (a.h != b.h || a.v != b.v) {
                RefElement e = MakeLine(a, b);
                e.bRapid = motion == 0;
                e.nSourceLine = lineNo;
                if (RefFault fault = GeometryFault(e); fault.IsSet()) {
                    return fail(fault);
                }
                out.path.elements.push_back(e);
            }
        } else {
            const bool ccw = motion == 3;
            RefPoint c;
            if (radius) {
                const double r = *radius * unit;
                if (RefFault fault = MagnitudeFault(RefSubject::RadiusR, r); fault.IsSet()) {
                    return fail(fault);
                }
                const double dh = b.h - a.h;
                const double dv = b.v - a.v;
                const double chord = std::hypot(dh, dv);
                // An R arc with equal ends has no single centre, and ends further apart than the
                // diameter have none. R0 fails here too, which keeps the division by r in
                // HalfOtherSide from a zero.
                if (chord == 0.0 || chord > 2.0 * std::fabs(r) * (1.0 + 1e-9)) {
                    return fail(MakeRefFault(RefFaultKind::RCannotJoin, {RefNumber(*radius)}));
                }
                const double half = HalfOtherSide(std::fabs(r), chord);
                // The centre lies left of the chord for a short counter-clockwise arc; a
                // negative R asks for the long one.
                const double side = (ccw ? 1.0 : -1.0) * (r > 0.0 ? 1.0 : -1.0);
                c = {a.h + dh / 2.0 - side * half * (dv / chord),
                     a.v + dv / 2.0 + side * half * (dh / chord)};
            } else {
                const int hc = hAxis;
                const int vc = vAxis;
                // One offset of the plane's two is enough, the other counting as 0. An offset for
                // the third axis is not used.
                if (!centre[hc] && !centre[vc]) {
                    return fail(MakeRefFault(RefFaultKind::ArcWithoutCentre));
                }
                // Offsets are measured from the start point, in incremental and absolute mode
                // alike.
                c = {a.h + centre[hc].value_or(0.0) * unit, a.v + centre[vc].value_or(0.0) * unit};
                for (const double at : {c.h, c.v}) {
                    if (RefFault fault = MagnitudeFault(RefSubject::ArcCentre, at); fault.IsSet()) {
                        return fail(fault);
                    }
                }
                const double ra = std::hypot(a.h - c.h, a.v - c.v);
                const double rb = std::hypot(b.h - c.h, b.v - c.v);
                // The slack is 0.0001 mm up to a radius of 1 mm and grows with it beyond: at 50 mm
                // it is 0.005. Written as a negated test, it refuses a NaN as well.
                if (!(std::fabs(ra - rb) <= 1e-4 * std::max(1.0, ra))) {
                    return fail(
                        MakeRefFault(RefFaultKind::ArcEndsApart, {RefNumber(ra), RefNumber(rb)}));
                }
            }
            RefElement e = MakeArc(a, b, c, ccw);
            e.nSourceLine = lineNo;
            // Equal ends with a given centre are a wanted full circle and pass.
            if ((a.h != b.h || a.v != b.v) && e.IsWholeCircle()) {
                // Ends apart make no whole circle: the centre is so far that they meet in
                // rounding.
                return fail(MakeRefFault(RefFaultKind::ArcWholeCircle,
                                         {RefNumber(e.dRadius / unit),
                                          RefNumber(std::hypot(b.h - a.h, b.v - a.v) / unit)}));
            }
            if (RefFault fault = GeometryFault(e); fault.IsSet()) {
                fault.ePart = RefPart::TheArc;
                return fail(fault);
            }
            out.path.elements.push_back(e);
        }
        // Done for moves that made no element too, so that the next line starts from the right
        // place.
        for (int k = 0; k < 3; ++k) {
            pos[k] = end[k];
        }
    }
    // Modes and passed words alone are not a reference; this fault belongs to the whole text and
    // so gets no line here.
    if (out.path.elements.empty()) {
        out.fault = MakeRefFault(RefFaultKind::NoMove);
        return out;
    }
    for (const auto& [letter, p] : passed) {
        RefFault note =
            p.count == 1
                ? MakeRefFault(RefFaultKind::PassedOne, {QString::number(p.firstLine), p.firstWord})
                : MakeRefFault(RefFaultKind::PassedMany,
                               {QString::number(p.count), QString(QLatin1Char(letter)), p.firstWord,
                                QString::number(p.firstLine)});
        note.nLine = p.firstLine;
        out.notes.push_back(note);
    }
    out.bOk = true;
    return out;
}
