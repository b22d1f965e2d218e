#pragma once
// An unseeded hash (FNV-1a with a final mix) for codes read from the company's own files, looked up
// once a line on the hot paths: Qt's seeded hash cost a third of a whole re-post there.
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <cstddef>
#include <cstdint>

namespace espalhamento {

inline constexpr std::uint64_t Base = 0xcbf29ce484222325ULL;

inline std::uint64_t juntar(std::uint64_t h, std::uint32_t unidade)
{
    return (h ^ unidade) * 0x100000001b3ULL;
}

// Spreads the low bits too, so a table may take them as its place.
inline std::size_t misturar(std::uint64_t h)
{
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return std::size_t(h);
}

inline std::size_t bytes(QByteArrayView b)
{
    std::uint64_t h = Base;
    for (const char c : b)
        h = juntar(h, std::uint8_t(c));
    return misturar(h);
}

inline std::size_t texto(QStringView s)
{
    std::uint64_t h = Base;
    for (const QChar c : s)
        h = juntar(h, c.unicode());
    return misturar(h);
}

// For std::unordered_set/map of QString.
struct Texto {
    std::size_t operator()(const QString &s) const { return texto(s); }
};

} // namespace espalhamento
