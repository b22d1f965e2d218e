#pragma once
// Money: a signed 64-bit count of 1/10000 units. Stored, summed and compared as integers only.
#include <QString>
#include <cstdint>
#include <optional>

class Montante {
public:
    static constexpr int64_t Escala = 10000;

    constexpr Montante() = default;
    static constexpr Montante fromUnidades(int64_t unidades) { Montante m; m.v_ = unidades; return m; }
    static constexpr Montante fromInteiro(int64_t euros) { return fromUnidades(euros * Escala); }

    // Parses "1234.5678", "-1.234,56", "1 234,5" (pt-PT or "." decimals). Digits past the fourth
    // decimal round half away from zero on the exact decimal text. Empty or bad text gives nullopt.
    static std::optional<Montante> parse(const QString &texto);
    // A double as the decimal it was written as (its shortest round-trip form), rounded half away
    // from zero to `casas` (0..4) on that decimal, so 0.00145 gives 0.0015 and 2.675 to two places
    // 2.68. None for inf, NaN, a value past the range or `casas` outside 0..4.
    static std::optional<Montante> fromDecimal(double valor, int casas = 4);
    // For values that arrive as floating point: fromDecimal, or the nearest unit of the binary value
    // where that gives none.
    static Montante fromDouble(double valor);

    constexpr int64_t unidades() const { return v_; }
    double toDouble() const { return double(v_) / double(Escala); }

    // Half away from zero to the given decimals (0..4), exactly.
    Montante arredondado(int casas) const;

    // "1234.5600" style, "." decimal, no grouping: for SQL text, files and logs.
    QString toPlainString(int casas = 4) const;
    // pt-PT display: grouping with "." and "," decimals ("1.234,56").
    QString toDisplayString(int casas = 2, bool agrupar = true) const;

    constexpr bool isZero() const { return v_ == 0; }
    constexpr Montante operator-() const { return fromUnidades(-v_); }
    constexpr Montante operator+(Montante o) const { return fromUnidades(v_ + o.v_); }
    constexpr Montante operator-(Montante o) const { return fromUnidades(v_ - o.v_); }
    constexpr Montante &operator+=(Montante o) { v_ += o.v_; return *this; }
    constexpr Montante &operator-=(Montante o) { v_ -= o.v_; return *this; }
    constexpr auto operator<=>(const Montante &) const = default;
    Montante abs() const { return fromUnidades(v_ < 0 ? -v_ : v_); }

private:
    int64_t v_ = 0;
};
