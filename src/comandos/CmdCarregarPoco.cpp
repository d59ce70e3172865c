/*
 * Runs a reader of wells as a process and can withdraw the well it delivered. The command and its
 * load share one slot holding the well's pointer: the hand-over fills it, desfaz empties it, and
 * getPoco gives null outside that span.
 */
#include "CmdCarregarPoco.h"

#include "AvisoObjeto.h"
#include "Carga.h"
#include "CargaProcesso.h"
#include "Poco.h"
#include "Projeto.h"

#include <utility>

namespace {

// The well read on the process's thread, handed over on the loop.
class CargaPoco : public Carga {
public:
  CargaPoco(Projeto* p, std::function<std::unique_ptr<Poco>()> l, std::shared_ptr<Poco*> e)
      : projeto(p), leitor(std::move(l)), entregue(std::move(e))
  {
  }
  void le() override { poco = leitor(); }
  void entrega() override
  {
    if (!poco)
      return;
    Poco* novo = poco.release();
    *entregue = novo;
    projeto->adicionaPoco(novo);
    AvisoObjeto aviso(1, novo);
    projeto->notificaObservadores(&aviso);
  }

private:
  Projeto* projeto;
  std::function<std::unique_ptr<Poco>()> leitor;
  // Shared, not a pointer into the command, so the hand-over can still write the slot after the
  // command is gone.
  std::shared_ptr<Poco*> entregue;
  std::unique_ptr<Poco> poco;
};

} // namespace

CmdCarregarPoco::CmdCarregarPoco(Projeto* p, Janela* d) : projeto(p), dono(d), poco(std::make_shared<Poco*>(nullptr))
{
}

void CmdCarregarPoco::entrega(Poco* novo)
{
  *poco = novo;
  projeto->adicionaPoco(novo);
  AvisoObjeto aviso(1, novo);
  projeto->notificaObservadores(&aviso);
}

void CmdCarregarPoco::carregaComoProcesso(std::function<std::unique_ptr<Poco>()> leitor, const std::string& nome)
{
  std::unique_ptr<Carga> carga(new CargaPoco(projeto, std::move(leitor), poco));
  processo = CargaProcesso::iniciaComJanela(std::move(carga), nome, dono, "Erro");
}

void CmdCarregarPoco::desfaz()
{
  Poco* p = *poco;
  // The slot is null before the hand-over and after an undo, so desfaz does nothing then and a
  // second call is harmless.
  if (projeto == nullptr || p == nullptr)
    return;
  // Observers hear code 2 while the well is still in the project; the removal comes after.
  AvisoObjeto aviso(2, p);
  projeto->notificaObservadores(&aviso);
  projeto->removePoco(p);
  *poco = nullptr;
}

Poco* CmdCarregarPoco::getPoco() const
{
  return *poco;
}

CargaProcesso* CmdCarregarPoco::getProcesso() const
{
  return processo;
}
