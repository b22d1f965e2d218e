#pragma once
// Money: a signed 64-bit count of 1/10000 units. Stored, summed and compared as integers only.
#include <QString>
#include <cstdint>
#include <optional>
#include <stdexcept>

// An amount or a result past the 64-bit range. Arithmetic throws it rather than wrap around.
class MontanteForaDoIntervalo : public std::range_error {
public:
    MontanteForaDoIntervalo() : std::range_error("Número fora do intervalo") {}
};

class Montante {
public:
    static constexpr int64_t Escala = 10000;

    constexpr Montante() = default;
    static constexpr Montante fromUnidades(int64_t unidades) { Montante m; m.v_ = unidades; return m; }
    static constexpr Montante fromInteiro(int64_t euros) { return fromUnidades(Escala) * euros; }

    // Parses "1234.5678", "-1.234,56", "1 234,5" (pt-PT or "." decimals). Digits past the fourth
    // decimal round half away from zero on the exact decimal text. Empty or bad text gives nullopt.
    static std::optional<Montante> parse(const QString &texto);
    // A double as the decimal it was written as (its shortest round-trip form), rounded half away
    // from zero to `casas` (0..4) on that decimal, so 0.00145 gives 0.0015 and 2.675 to two places
    // 2.68. None for inf, NaN, a value past the range or `casas` outside 0..4.
    static std::optional<Montante> fromDecimal(double valor, int casas = 4);
    // For values that arrive as floating point: fromDecimal, or the nearest unit of the binary value
    // where that gives none. Throws MontanteForaDoIntervalo for inf, NaN or a value past the range.
    static Montante fromDouble(double valor);

    constexpr int64_t unidades() const { return v_; }
    double toDouble() const { return double(v_) / double(Escala); }

    // Half away from zero to the given decimals (0..4, others clamped), exactly. Throws
    // MontanteForaDoIntervalo when the rounded amount is past the range.
    Montante arredondado(int casas) const;

    // "1234.5600" style, "." decimal, no grouping: for SQL text, files and logs. Right for every
    // value, the extremes included; more than four decimals are zeros.
    QString toPlainString(int casas = 4) const;
    // pt-PT display: grouping with "." and "," decimals ("1.234,56").
    QString toDisplayString(int casas = 2, bool agrupar = true) const;

    constexpr bool isZero() const { return v_ == 0; }
    // Checked arithmetic: a result past the range (the smallest value negated, too) throws
    // MontanteForaDoIntervalo.
    constexpr Montante operator-() const { return Montante() - *this; }
    constexpr Montante operator+(Montante o) const
    {
        Montante r;
        return verificado(__builtin_add_overflow(v_, o.v_, &r.v_), r);
    }
    constexpr Montante operator-(Montante o) const
    {
        Montante r;
        return verificado(__builtin_sub_overflow(v_, o.v_, &r.v_), r);
    }
    constexpr Montante operator*(int64_t n) const
    {
        Montante r;
        return verificado(__builtin_mul_overflow(v_, n, &r.v_), r);
    }
    constexpr Montante &operator+=(Montante o) { return *this = *this + o; }
    constexpr Montante &operator-=(Montante o) { return *this = *this - o; }
    constexpr Montante &operator*=(int64_t n) { return *this = *this * n; }
    constexpr auto operator<=>(const Montante &) const = default;
    constexpr Montante abs() const { return v_ < 0 ? -*this : *this; }

private:
    static constexpr Montante verificado(bool transbordou, Montante r)
    {
        if (transbordou)
            throw MontanteForaDoIntervalo();
        return r;
    }

    int64_t v_ = 0;
};
