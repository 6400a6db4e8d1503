// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReferenceFault.h"

#include <algorithm>
#include <cmath>

namespace kestrace::analysis {

namespace {

// Turns a fault record into an English sentence. Three tables hold the texts of faults, subjects
// and parts, each indexed by its enum's value. MakeRefFault fills a record, and Describe looks up
// its texts and passes them to FillRefFault, which puts the subject among the values, fills the
// fault's text through FillPlaceholders and sets the part before it where there is one.
// FillRefFault takes its texts as arguments, so other wordings can go through the same steps.
const char* const kKinds[] = {
    "",
    "%1 is not finite",
    "%1 %2 lies beyond +-%3",
    "the arc's radius is 0",
    "the arc's radius %1 is more than %2 times its chord %3: its centre and turn are lost in "
    "rounding",
    "a comment is not closed",
    "\"%1\" is not a word",
    "\"%1\" has no number",
    "%1 is not supported (G0, G1, G2, G3, G17, G18, G19, G20, G21, G90, G91 are)",
    "%1 is not supported",
    "an arc's centre or radius without an end point",
    "a move before any of G0, G1, G2, G3",
    "the plane changes after the first move",
    "a helix (an arc that moves across its plane)",
    "R %1 cannot join the arc's ends",
    "an arc without its centre (I, J, K) or R",
    "the arc's ends lie %1 and %2 from its centre",
    "the arc's radius %1 against its chord %2 makes a whole circle in rounding",
    "no move makes a path",
    "the line is longer than %1 characters",
    "\"%1\" is no group code",
    "%1 claims %2 %3 (group %4); a reference holds at most %5, and this file no more than %6",
    "the drawing cannot be read",
    "the drawing cannot be read: %1",
    "no LINE, ARC, CIRCLE or LWPOLYLINE makes a path",
    "the radius %1 is negative",
    "the radius is not finite",
    "an angle is not finite",
    "\"%1\" does not begin with two numbers",
    "fewer than two different points make no path",
    "the file cannot be opened: %2",
    "line %1: %2 passed over",
    "%1 %2 words passed over, the first %3 on line %4",
    "%1 entities without length passed over",
    "the line holds a NUL byte: not a text DXF",
    "group %1 needs a finite number, not \"%2\"",
    "the recording cannot be read: %1",
    "the recording's last run never moved: no path",
};
// A kind added without its text fails to build here. Two texts in the wrong order would still
// compile, so the order has to be kept by hand.
static_assert(sizeof kKinds / sizeof kKinds[0] == std::size_t(RefFaultKind::Count));

const char* const kSubjects[] = {
    "",
    "the start's first coordinate",
    "the start's second coordinate",
    "the end's first coordinate",
    "the end's second coordinate",
    "the arc's centre's first coordinate",
    "the arc's centre's second coordinate",
    "the arc's radius",
    "the arc's sweep",
    "the length",
    "the move's end X (in millimetres)",
    "the move's end Y (in millimetres)",
    "the move's end Z (in millimetres)",
    "R (in millimetres)",
    "the arc's centre (in millimetres)",
    "the radius",
    "vertices",
    "knots",
    "control points",
    "fit points",
};
static_assert(sizeof kSubjects / sizeof kSubjects[0] == std::size_t(RefSubject::Count));

const char* const kParts[] = {
    "", "a line", "an arc", "a polyline's arc", "the line to this point", "the arc"};
static_assert(sizeof kParts / sizeof kParts[0] == std::size_t(RefPart::Count));

} // namespace

QString FillPlaceholders(const QString& strText, const QStringList& values) {
    // In one pass, so that a value quoting "%2" from a file stays as it is.
    QString out;
    for (qsizetype i = 0; i < strText.size(); ++i) {
        const QChar c = strText[i];
        // Only one digit is read: "%12" is the first value followed by "2". "%0", or a number
        // beyond the values given, stays in the text as written.
        if (c == QLatin1Char('%') && i + 1 < strText.size() && strText[i + 1].isDigit()) {
            const int n = strText[i + 1].digitValue();
            if (n >= 1 && n <= values.size()) {
                out += values[n - 1];
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// The value indexes the table directly, so it must be below Count.
const char* RefFaultEnglish(RefFaultKind eKind) {
    return kKinds[std::size_t(eKind)];
}

const char* RefSubjectEnglish(RefSubject eSubject) {
    return kSubjects[std::size_t(eSubject)];
}

const char* RefPartEnglish(RefPart ePart) {
    return kParts[std::size_t(ePart)];
}

QString FillRefFault(const RefFault& f, const QString& strKind, const QString& strSubject,
                     const QString& strPart, const QString& strPartFormat) {
    // A copy, so that the subject inserted below does not stay in the record and a second call
    // gives the same text.
    QStringList values = f.values;
    // With Radius as subject and the values "7" and "5", Beyond reads "the radius 7 lies beyond
    // +-5". For CountTooLarge the min keeps the insertion within the list when fewer than two
    // values were given.
    if (f.eSubject != RefSubject::None) {
        // The items of a count are its third value; any other subject is the first.
        values.insert(f.eKind == RefFaultKind::CountTooLarge ? std::min<qsizetype>(2, values.size())
                                                             : 0,
                      strSubject);
    }
    const QString text = FillPlaceholders(strKind, values);
    if (f.ePart == RefPart::None) {
        return text;
    }
    // The finished text goes in as a value and is not scanned again. Part Arc with RadiusZero and
    // the format "%1: %2" gives "an arc: the arc's radius is 0".
    return FillPlaceholders(strPartFormat, {strPart, text});
}

QString RefFault::Describe() const {
    return FillRefFault(*this, QLatin1String(RefFaultEnglish(eKind)),
                        QLatin1String(RefSubjectEnglish(eSubject)),
                        QLatin1String(RefPartEnglish(ePart)), QStringLiteral("%1: %2"));
}

// Subject, part and line keep their defaults, to be set on the result where they apply.
RefFault MakeRefFault(RefFaultKind eKind, QStringList values) {
    RefFault f;
    f.eKind = eKind;
    f.values = std::move(values);
    return f;
}

// The values must not contain the subject: FillRefFault inserts it, and it would otherwise shift
// every later placeholder by one.
RefFault MakeRefFault(RefFaultKind eKind, RefSubject eSubject, QStringList values) {
    RefFault f = MakeRefFault(eKind, std::move(values));
    f.eSubject = eSubject;
    return f;
}

QString RefNumber(double dValue) {
    // -0.0 compares equal to 0.0, so the test replaces it with the positive zero. 1234567 is
    // quoted as "1.23457e+06".
    return QString::number(dValue == 0.0 ? 0.0 : dValue, 'g', 6);
}

} // namespace kestrace::analysis
