/*
 * Gives the Volumes page its list and two buttons, both acting on the selected volume and doing
 * nothing without one. The properties are only shown, while a filter run is handed to Execucoes,
 * which follows it to its end.
 */
#include "AbaVolumes.h"

#include "escolheItemLista.h"
#include "Execucoes.h"
#include "FiltroVolumetrico.h"
#include "kel.h"
#include "PopupVolume.h"
#include "VolumeUChar.h"

AbaVolumes::AbaVolumes(JanelaProjeto& janela)
    : AbaDoProjeto(janela, Item::VOLUME, &Projeto::getVolumes)
{
}

KelElement* AbaVolumes::cria()
{
  KelSetFunction("JanelaProjeto_propriedades_volume_act",
                 KelToCallback(acaoDaAba<AbaVolumes, &AbaVolumes::propriedadesVolume>));
  KelSetFunction("JanelaProjeto_filtro_volume_act", KelToCallback(acaoDaAba<AbaVolumes, &AbaVolumes::filtrarVolume>));
  KelElement* botoes[] = {botao("Propriedades", "JanelaProjeto_propriedades_volume_act"),
                          botao("Filtro", "JanelaProjeto_filtro_volume_act")};
  return criaPagina("Volumes", listaDeAba(), colunaDeBotoes(botoes, 2));
}

void AbaVolumes::propriedadesVolume()
{
  if (VolumeUChar* volume = selecionado<VolumeUChar>())
    mostraMensagem("Volume", PopupVolume::texto(volume, projeto));
}

void AbaVolumes::filtrarVolume()
{
  VolumeUChar* volume = selecionado<VolumeUChar>();
  if (!volume)
    return;
  Lista* prototipos = janelaProjeto.getExecucoes().getPrototiposFiltro();
  // The cast gives null when nothing was chosen, and no run starts. The prototype is only a model:
  // iniciaFiltro makes a new instance of it for each run.
  if (FiltroVolumetrico* prototipo = dynamic_cast<FiltroVolumetrico*>(escolheItemLista("Filtro", prototipos)))
    janelaProjeto.getExecucoes().iniciaFiltro(prototipo, volume);
}
