#include "platform/sys/leiturafontes.h"

#include <fontconfig/fontconfig.h>

#include <system_error>
#include <thread>

namespace leiturafontes {

namespace {
// Never destroyed: a process that ends without waiting must not stop on a thread still joinable.
std::thread *leitura = nullptr;
bool iniciada = false;
} // namespace

void Iniciar()
{
    if (iniciada)
        return;
    iniciada = true;
    try {
        // The call Qt's font database makes first; once it has returned, Qt's own returns at once.
        leitura = new std::thread([] { FcInit(); });
    } catch (const std::system_error &) {
        // Without a thread Qt reads the configuration itself, as it would have.
    }
}

void Esperar()
{
    if (leitura && leitura->joinable())
        leitura->join();
}

} // namespace leiturafontes
