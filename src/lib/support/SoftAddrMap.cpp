// SPDX-License-Identifier: GPL-3.0-or-later
#include "SoftAddrMap.h"

#include "SymbolNameParser.h"

// Builds the entries of an element write and keeps them in a map that owns them. The constructor
// parses the name at once, but reads the digits of every family as decimal; OctToDec on the map
// later converts the X and Y entries. X17 thus holds 17 at first and 15 after conversion.
tagSoftAddr::tagSoftAddr(const QString& name, const QString& value, EnumGCMDataType type)
    : strName(name), strValue(value), eDataType(type) {
    int kind = 0;
    QString number;
    const CSymbolNameParser parser(name, 0);
    parser.GetResult(kind, strType, number);
    strType = strType.toUpper();
    nBit = parser.GetDDotValue();
    bOctal = CSymbolNameParser::IsOctalFamily(strType);
    // Until OctToDec runs, the digits stand as written.
    bool ok = false;
    const qlonglong written = number.toLongLong(&ok, 10);
    nAddress = ok && written >= 0 && written <= 0xFFFFFFFFLL ? written : -1;
}

tagSoftAddr::~tagSoftAddr() = default;

bool tagSoftAddr::OctToDec() {
    if (!bOctal) {
        return false;
    }
    int kind = 0;
    QString letters;
    QString number;
    std::int64_t address = -1;
    // Parses the name again rather than converting nAddress: X18 stored 18, but has no octal value
    // and becomes -1. It still counts as converted.
    CSymbolNameParser(strName, 0).GetResult(kind, letters, number, &address);
    nAddress = address;
    bOctal = false;
    return true;
}

CSoftAddrMap::~CSoftAddrMap() = default;

QString CSoftAddrMap::MakeKey(EnumGCMDataType eDataType, const QString& strName) {
    // The map therefore sorts by type code first, then by name, and one name can appear once per
    // type.
    return QString(QChar(char16_t(std::uint32_t(eDataType) & 0xFFFF))) + strName;
}

void CSoftAddrMap::SetAt(const QString& strKey, tagSoftAddr* pEntry) {
    m_entries[strKey].reset(pEntry);
}

// The pointer still belongs to the map and dies when its key is set again or the map is cleared.
bool CSoftAddrMap::Lookup(const QString& strKey, tagSoftAddr*& pEntry) const {
    const auto it = m_entries.find(strKey);
    pEntry = it != m_entries.end() ? it->second.get() : nullptr;
    return pEntry != nullptr;
}

int CSoftAddrMap::OctToDec() {
    int converted = 0;
    for (auto& [key, entry] : m_entries) {
        if (entry && entry->OctToDec()) {
            ++converted;
        }
    }
    return converted;
}
