// SPDX-License-Identifier: GPL-3.0-or-later
#include "ElemWriteRules.h"

#include "lib/communicater/modbus/ModbusElement.h"

#include "acquisition/DataType.h"
#include "acquisition/NumberText.h"
#include "lib/support/SymbolNameParser.h"

// Decides whether an element may be written, with which data type, and how the value is spelled.
// CheckWriteElem and WriteTypeForFamily handle PLC names, while ModbusWriteType does both jobs for
// Modbus names and answers type 0 for a refusal. WriteValueText then formats the typed value for
// the chosen type.
EnumGCMDataType WriteTypeOfIndex(int nTypeIndex) {
    switch (nTypeIndex) {
    case 0:
        return GCM_BOOL;
    case 1:
        return GCM_INT;
    case 2:
        return GCM_DINT;
    default:
        return GCM_REAL;
    }
}

// Returns 1 for a writable element, else 0. strLetters is filled in upper case either way.
int CheckWriteElem(const QString& strName, QString& strLetters) {
    const CSymbolNameParser parser(strName, 0);
    int kind = CSymbolNameParser::KIND_INVALID;
    QString number;
    parser.GetResult(kind, strLetters, number);
    strLetters = strLetters.toUpper();
    if (strLetters.isEmpty() || number.isEmpty() || strLetters == QLatin1String("LM") ||
        strLetters == QLatin1String("V")) {
        return 0;
    }
    if (strLetters == QLatin1String("X") || strLetters == QLatin1String("Y")) {
        // The parser keeps X18 as a bit element with address -1, so the octal digits have to be
        // checked here.
        for (QChar c : number) {
            if (c < QLatin1Char('0') || c > QLatin1Char('7')) {
                return 0;
            }
        }
    }
    // Words have bits 0 to 15: D100.15 passes, D100.16 does not, nor does an oversized number the
    // parser capped at 0xFFFF. R words take no bit writes at all.
    if (kind == CSymbolNameParser::KIND_WORD_BIT &&
        (strLetters == QLatin1String("R") || parser.GetDDotValue() > 15)) {
        return 0;
    }
    switch (kind) {
    case CSymbolNameParser::KIND_BIT:
    case CSymbolNameParser::KIND_WORD:
    case CSymbolNameParser::KIND_TIMER:
    case CSymbolNameParser::KIND_COUNTER:
    case CSymbolNameParser::KIND_WORD_BIT:
        return 1;
    // Reached by unknown families and by malformed names such as "D100x", whose letters and digits
    // passed the first test.
    default:
        return 0;
    }
}

// Bit families force BOOL. T and C keep whatever was chosen, BOOL included, while for other
// letters BOOL falls back to INT. The comparison expects upper-case letters.
EnumGCMDataType WriteTypeForFamily(const QString& strLetters, EnumGCMDataType eChosen) {
    for (const char* bits : {"M", "SM", "S", "X", "Y"}) {
        if (strLetters == QLatin1String(bits)) {
            return GCM_BOOL;
        }
    }
    if (strLetters == QLatin1String("T") || strLetters == QLatin1String("C")) {
        return eChosen;
    }
    return eChosen == GCM_BOOL ? GCM_INT : eChosen;
}

QString WriteValueText(const QString& strValue, EnumGCMDataType eType) {
    const QByteArray text = strValue.toLatin1();
    // Only a view into text, which must therefore outlive it.
    const std::string_view bytes(text.constData(), std::size_t(text.size()));
    if (eType == GCM_REAL) {
        return FormatValue(LeadingDecimal(bytes), GCM_REAL);
    }
    const std::int32_t value = LeadingInteger(bytes);
    if (eType == GCM_BOOL) {
        // Any positive number means ON; zero and negatives mean OFF.
        return value > 0 ? QStringLiteral("ON") : QStringLiteral("OFF");
    }
    return QString::number(value);
}

EnumGCMDataType ModbusWriteType(const QString& strName, EnumGCMDataType eChosen) {
    const auto element = kestrace::modbus::ParseElement(strName.trimmed().toStdString());
    if (!element || !kestrace::modbus::IsWritable(*element)) {
        return EnumGCMDataType(0);
    }
    // A single bit, whether from a bit area or picked out of a register, overrides the chosen
    // type.
    if (kestrace::modbus::IsBitArea(element->area) || element->bit >= 0) {
        return GCM_BOOL;
    }
    const EnumGCMDataType type = eChosen == GCM_BOOL ? GCM_INT : eChosen;
    // An empty result from TypeMismatch means the type fits the element. A chosen BOOL was already
    // replaced by INT, as registers are not written as BOOL.
    return kestrace::modbus::TypeMismatch(*element, type).empty() ? type : EnumGCMDataType(0);
}
