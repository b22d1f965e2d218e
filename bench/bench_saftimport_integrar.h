#pragma once
// What the integration half of the SAF-T invoicing benchmark measured, for the summary line.
namespace bench {
// Milliseconds of the last integration run; 0 when none ran.
extern double saftIntegradoMs;
} // namespace bench
