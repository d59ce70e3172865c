/*
 * Asks for a path and starts a load that holds the well and that path. The load's le only builds
 * the logs and leaves the well alone; its entrega attaches them.
 */
#include "CmdAssociarLas.h"

#include "ArquivoLocal.h"
#include "AvisoObjeto.h"
#include "Carga.h"
#include "CargaProcesso.h"
#include "LasArquivo.h"
#include "Poco.h"
#include "dialogosHorizonte.h"

#include <memory>
#include <string>

namespace {

// The logs read on the process's thread, attached to the well on the loop.
class CargaLas : public Carga {
public:
  CargaLas(Poco* p, const std::string& c) : poco(p), caminho(c) {}
  void le() override { las.reset(new LasArquivo(new ArquivoLocal(caminho.c_str()))); }
  void entrega() override
  {
    // Attached before the notice goes out, so that an observer answering code 4 finds the logs
    // already on the well.
    poco->adicionaLas(las.release());
    AvisoObjeto aviso(4, poco);
    poco->notificaObservadores(&aviso);
  }
  // entrega follows this bare pointer after the reading, so the well is reported as in use.
  bool usa(const Item* objeto) const override { return objeto == static_cast<const Item*>(poco); }

private:
  Poco* poco;
  std::string caminho;
  std::unique_ptr<LasArquivo> las;
};

} // namespace

CmdAssociarLas::CmdAssociarLas(Poco* p, Janela* d) : poco(p), dono(d) {}

void CmdAssociarLas::executa()
{
  if (poco == nullptr)
    return;
  std::string caminho;
  if (!escolheArquivoHorizonte("OPEN", "Arquivo LAS", "*.las", nullptr, &caminho))
    return;
  std::unique_ptr<Carga> carga(new CargaLas(poco, caminho));
  processo = CargaProcesso::iniciaComJanela(std::move(carga), "Associar LAS " + caminho, dono, "Erro");
}

void CmdAssociarLas::desfaz() {}
