// The open project: a name, a folder, the survey grid, the name of the fastest sample axis, one
// list per kind of object, the default Lut1D and, optionally, the connection to the remote
// repository. The project owns every object of its lists (the lists themselves never delete)
// and keeps the references between them consistent when one is removed. It notifies nobody by
// itself: the callers that add or remove announce it (AvisoObjeto codes 1 and 2).
//
// On disk a project is a folder: "<name>.pcq" lists the objects and their references,
// "<name>.grid" holds the grid, and every object has its own ".ocq" file written by its
// imprime (the seeds share "sementes.ocq"); a well's file holds its trajectory and logs
// themselves. A save is all or nothing: see GravacaoPasta.
//
// One writer at a time: a project opened for writing, or saved once, holds its folder's lock
// (TravaProjeto) until it is deleted. Another copy of the program that opens the folder is told
// so (ExcecaoProjetoAberto) and may open it read-only; a read-only project never saves.
//
// An end the user did not ask for (a signal, the display lost, the session's end) keeps the
// unsaved state in a recovery copy beside the folder's files (CopiaDeRecuperacao), which the next
// open for writing may take back.
//
// The class is the model: its lists, the rules between its objects, its connection, its lock. Its
// other jobs are rooms of their own, each reaching it through its public operations: the text
// form (EscritaDoProjeto, LeituraDoProjeto, reading from a FonteDoProjeto; they and the recovery
// copy's room see the project as its ConteudoDoProjeto), the folder's names
// and a save into it (PastaDoProjeto through DestinoPasta), the snapshot and the recovery copies
// (RecuperacaoDoProjeto through DestinoMemoria), the default tables (LutsPadrao).
#ifndef PROJETO_H
#define PROJETO_H

#include "GravacaoConjunto.h"
#include "ConteudoDoProjeto.h"
#include "CopiaDeRecuperacao.h"
#include "EntradaDeixada.h"
#include "GridVolumetrico.h"
#include "Item.h"
#include "Lista.h"
#include "Observavel.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class ArquivoVolumetrico;
class ConexaoGM;
class CopiaContinua;
class GeneroDeObjeto;
class TravaProjeto;
class Fatia;
class GravacaoPasta;
class Horizonte;
class Lut1D;
class Lut2D;
class Poco;
class Poligonal;
class Probe;
class Raios;
class RecuperacaoDoProjeto;
class SalvamentoPreparado;
class Semente;
class VolumeUChar;

namespace zepapi {
class ZEPFileSystem;
}

class Projeto : public Observavel, public ConteudoDoProjeto {
public:
  // The default tables at the start of the 1D list.
  static const int NUMERO_LUTS_PADRAO = 10;

  // How a project file is opened: for writing (the folder's lock is taken) or read-only.
  enum Acesso { ESCRITA, LEITURA };

  // Empty grid and lists, the ten default tables, no connection; no name, folder nor axis.
  Projeto();
  // A new project: copies of the texts and of the grid, the ten default tables.
  Projeto(const char* nome, const char* diretorio, const char* eixoX, const GridVolumetrico& grid);
  // Loads a ".pcq" file (carrega); the second form keeps the remote password for the
  // connection a remote project opens. Opened for writing, a folder whose lock another writer
  // holds throws ExcecaoProjetoAberto, naming the project and, when known, the holder.
  explicit Projeto(const char* caminho);
  Projeto(const char* caminho, const char* senha);
  Projeto(const char* caminho, const char* senha, Acesso acesso);
  // An open in two steps, so that the long one may run off the window's loop. This constructor
  // is the first: it loads as the one above does, every file read and every object built that
  // touches no drawing context (the lock, the head, the grid, the connection, the volume files,
  // the tables, the volumes with their samples, the horizons, the seeds, the rays, the wells),
  // touching no window; the files it opens are read through the reading in force on its thread
  // (LeituraAcompanhada). concluiCarga, on the thread whose drawing context is current, builds
  // the rest from the bytes read (the slices, polygonal slices and probes make their textures
  // there). Until then the project is
  // only a load under way: it may be deleted on any thread, which lets its lock go.
  enum PrimeiraEtapa { ATE_OS_VOLUMES };
  Projeto(const char* caminho, const char* senha, Acesso acesso, PrimeiraEtapa);
  // The unsaved state of salvo kept in its recovery copy: loaded as salvo was (name, folder,
  // access, the remote password), and marked as not saved (isRecuperado). Once loaded it takes
  // over salvo's lock, so the caller replaces salvo by it. Throws as a load does (salvo then
  // keeps its lock and stays whole). With LEITURA the copy is opened apart: read-only, salvo's
  // lock left to salvo, nothing of it ever written over the saved project.
  Projeto(Projeto& salvo, const CopiaDeRecuperacao& copia, Acesso acesso = ESCRITA);
  // The same in two steps, as the open above: this first one reads the copy's project up to the
  // volumes' samples (read from their files) and may run off the window's loop; concluiCarga
  // loads the rest and only then takes salvo's lock over. salvo and copia stay until
  // concluiCarga is done (or the project is deleted), and nobody else touches them meanwhile.
  Projeto(Projeto& salvo, const CopiaDeRecuperacao& copia, Acesso acesso, PrimeiraEtapa);
  Projeto(const Projeto&) = delete;
  Projeto& operator=(const Projeto&) = delete;
  // Deletes every object of the lists and lets the folder's lock go; the connection stays alive
  // (remote files opened through it remain usable).
  ~Projeto() override;

  const char* getNome() const override;
  const char* getDiretorio() const override;
  const char* getEixoX() const override;
  void setEixoX(const char* eixo);
  GridVolumetrico* getGrid() override;
  void copiaGrid(GridVolumetrico* destino) const;
  Lut1D* getLut1DPadrao() const override;
  // The version read by the last load.
  int getVersao() const;
  // Opened read-only: every save is refused.
  bool isSomenteLeitura() const override;
  // Loaded from a recovery copy and not saved since.
  bool isRecuperado() const;
  // What the last load found changed in the volume files since the project was saved, one
  // paragraph per file (each naming it), and the object files it left out (getDeixadas), one
  // paragraph each; empty when there is nothing to tell. The files are read as they are now.
  const std::string& getAvisosCarga() const;
  // The entries of the project file whose objects the last load left out, in the file's order.
  // Every save lists them again, each in its section, and neither writes nor removes their files.
  const std::vector<EntradaDeixada>& getDeixadas() const override;
  // An entry left out by the load under way (LeituraDoProjeto); its notice joins getAvisosCarga.
  void deixaDeFora(const EntradaDeixada& entrada) override;
  // The text an object of the load under way was just read from (LeituraDoProjeto): the recovery
  // copy's first snapshot takes it as the object's text rather than write the object again, unless
  // the object told of a change since; once the load's first step has built its objects, the texts
  // equal to what they write are a save's too (RecuperacaoDoProjeto::confereLidos). Kept only for
  // a project opened for writing.
  void textoLido(Item* objeto, std::shared_ptr<const std::string> texto) override;

  // The lists, to read: they change only through the operations below, each of which tells the
  // recovery copy's snapshot that the project's list changed.
  const Lista* getArquivos() const override;
  const Lista* getVolumes() const override;
  const Lista* getHorizontes() const;
  const Lista* getFatias() const;
  const Lista* getPoligonais() const;
  const Lista* getRaios() const;
  const Lista* getPocos() const;
  const Lista* getLuts1D() const override;
  const Lista* getLuts2D() const;
  const Lista* getSementes() const;
  const Lista* getProbes() const;
  // The list of a kind (GeneroDeObjeto).
  const Lista* getLista(const GeneroDeObjeto& genero) const override;

  // Append without checks and without notification to the observers.
  void adicionaArquivo(ArquivoVolumetrico* arquivo) override;
  void adicionaVolume(VolumeUChar* volume) override;
  void adicionaHorizonte(Horizonte* horizonte) override;
  void adicionaFatia(Fatia* fatia) override;
  void adicionaLut1D(Lut1D* lut) override;
  void adicionaLut2D(Lut2D* lut) override;
  void adicionaPoco(Poco* poco) override;
  void adicionaPoligonal(Poligonal* poligonal) override;
  void adicionaSemente(Semente* semente) override;
  void adicionaRaios(Raios* raios) override;
  void adicionaProbe(Probe* probe) override;
  // The same for an object of any kind (a run's product, whatever it is), into its kind's list
  // (GeneroDeObjeto); false, with nothing changed, for null or a kind the project keeps no list of.
  bool adiciona(Item* item);

  // Remove from the list and delete, after the dependency rules; an object that is not in its
  // list is left alone (neither removed nor deleted).
  // Volumes of the file lose it. The observers hear of the file (code 7, AvisoDados) while it is
  // still in its list, so that they take out its entry alone.
  void removeArquivo(ArquivoVolumetrico* arquivo);
  // Its slices, probes and polygonal slices go with it; its horizons lose it.
  void removeVolume(VolumeUChar* volume);
  void removeHorizonte(Horizonte* horizonte);
  void removeFatia(Fatia* fatia);
  void removePoco(Poco* poco);
  void removePoligonal(Poligonal* poligonal);
  void removeSemente(Semente* semente);
  void removeRaios(Raios* raios);
  void removeProbe(Probe* probe);
  // Refused for the ten defaults; its users (rays and probes included) get the default table.
  // Before the table leaves its list the observers hear of it (code 7, AvisoDados), so that the
  // browser's data tab and the pages take out its entry alone; windows that keep a table see its
  // life token end once it is deleted.
  void removeLut1D(Lut1D* lut);
  // No object refers to a 2D table: it just goes, with the same notice.
  void removeLut2D(Lut2D* lut);
  // An object of any kind (GeneroDeObjeto) by the operation above of its kind, or, for a kind no
  // other refers to, taken out of its list and deleted; null, an object of no kind the project
  // keeps and one that is not in its list are left alone.
  void remove(Item* item);

  // Keeps copies of the four texts, then conecta().
  void conecta(const char* servidor, const char* porta, const char* usuario, const char* senha);
  // Opens the connection from the kept texts. A refusal of the remote client leaves the project
  // without connection and not remote, and throws ExcecaoBase with the server's message.
  void conecta();
  // Not remote; deletes the connection, then removes every remote volume file.
  void desconecta();
  ConexaoGM* getConexao() const;
  zepapi::ZEPFileSystem* getSistemaArquivos() const override;
  bool isRemoto() const override;
  // Four buffers of TAMANHO_TEXTO bytes.
  void getDadosConexao(char* servidor, char* porta, char* usuario, char* senha) const override;
  // No connection (none is deleted) and not remote.
  void limpa();

  // Writes the folder. Volumes without a file are dropped first, with their dependants, each
  // announced to the observers with code 2 before it is deleted. The files are replaced all at
  // once or not at all: a failure throws ExcecaoAbrirArquivoGravacao or ExcecaoGravarArquivo
  // with the path and leaves the previous project in place. Refused before anything is touched
  // (ExcecaoBase with the reason): a read-only project, a folder another writer holds, a volume
  // file whose path the project file could not give back (motivoCaminhoRecusado), a folder or
  // name beyond the system's limits (problemaDeLimite). Every object is written again: this save
  // does not depend on the objects having told of their changes (the files are the reference
  // the menu's save, below, is held to).
  void salva();
  // The menu's save in two halves (see SalvamentoPreparado): the refusals, the volumes without a
  // file dropped and every file's text taken, here, on the thread that owns the project; the
  // caller then writes them (SalvamentoPreparado::grava, from any thread, the project alive) and,
  // once they are in place, tells the project with the saved state's base (concluiSalvamento).
  // The texts are the recovery copy's snapshot (instantaneo), whose objects that told of no change
  // keep the texts they had, so that this half costs what changed since the last snapshot rather
  // than the project's size; the texts read from files and not yet found equal to what their
  // objects write are written again here (RecuperacaoDoProjeto::textosDoSalvamento). The files
  // are byte for byte the ones salva writes, as long as every object tells of its changes. The
  // recovery copies that concluiSalvamento lets go are removed by the copy's writer, off the
  // loop (CopiaContinua::descarta); salva removes them itself.
  std::unique_ptr<SalvamentoPreparado> preparaSalvamento();
  void concluiSalvamento(const CopiaDeRecuperacao::Base& base);
  // Told after every step of a save that changes the folder (tests stop a save there); none by
  // default.
  void setObservadorGravacao(GravacaoConjunto::Observador* observador);
  // Lets the folder's lock go (its file removed) before the project is deleted: for a program
  // that ends without deleting it. A later save takes the lock again.
  void liberaTrava();
  // Loads a project file into this project (see the constructors). A file that does not open
  // throws ExcecaoAbrirArquivoLeitura; the other failures throw ExcecaoBase (or the object
  // readers' exceptions) and leave a half-loaded project for the caller to delete.
  void carrega(const char* caminho);
  // The second step of an open in two steps (nothing once it is done). A failure throws as a
  // load does, with what was loaded deleted and the lock let go; the caller deletes the project.
  void concluiCarga();
  // How many volumes held in memory the project file lists (read from its text only; 0 when it
  // does not open or lists none): an open that has none to read has no long step.
  static int contaVolumes(const char* caminho);
  // The same for the project nome as its recovery copy holds it.
  static int contaVolumes(const CopiaDeRecuperacao& copia, const std::string& nome);

  // At an end the user did not ask for: when what a save would write differs from the saved
  // files, writes it into the project's recovery copy (never over the saved files) and answers
  // true with a line for the user in mensagem (the copy's path); true with nothing to say when
  // there is nothing unsaved (or the project is read-only); false with the reason when the copy
  // could not be written. Changes nothing in the project and tells no observer: it may run where
  // no window may be touched.
  bool guardaRecuperacao(std::string* mensagem);
  // From now on, while the project is open for writing, its unsaved state is kept in the recovery
  // copy as the user works (CopiaContinua: snapshots on the loop's thread within seconds of a
  // change, written on a thread of its own); a save removes the copy. Nothing for a read-only
  // project. Called again after the work was given up (a logout the user agreed to, then
  // cancelled by the session), it keeps the copy again. Every copy records the saved state it
  // continues (CopiaDeRecuperacao::Base: the folder's files as they are now, then as each save
  // leaves them). A project loaded from its folder whose text is still the one it had just
  // after the load has nothing unsaved, even where an object's text, written again, differs
  // from the file it was read from.
  void mantemRecuperacao();
  // The saved state the folder holds (CopiaDeRecuperacao::baseDoSalvo, which reads every file of
  // the save), noted by the open that read the project, off the window's loop, while it held the
  // folder: the recovery copy's offer (baseDoSalvo) and the copy's first reference
  // (mantemRecuperacao) take it from here. Without a note, baseDoSalvo reads the folder now.
  void notaBaseDoSalvo(const CopiaDeRecuperacao::Base& base);
  CopiaDeRecuperacao::Base baseDoSalvo() const;
  // The user gave the unsaved work up (the project closed or the program left without saving):
  // no copy is kept any more, and the project's copies are removed.
  void desisteDaRecuperacao();
  // The recovery copy kept as the user works, null before mantemRecuperacao (for tests).
  CopiaContinua* getCopiaContinua() const;
  // What a save would write now, in memory, file by file (the objects' texts; nothing is read
  // or written on disk): the recovery copy's content. Only what changed since the last snapshot
  // (the one taken as the copy started included) is written again: the objects that told of a
  // change (MudancasDoTexto), and the project's list when an object was added, removed, renamed or
  // pointed elsewhere; every other object's text is the one kept, shared with that snapshot, not
  // copied. Throws ExcecaoMemoriaInsuficiente.
  std::vector<CopiaDeRecuperacao::Pedaco> instantaneo();
  // How many objects' texts the last snapshot wrote again (the volume files, taken every time,
  // apart), with those a menu's save took after it wrote again (preparaSalvamento): for tests and
  // benches.
  int getTextosRefeitos() const;
  // Lets the folder's lock go (its file removed) before the project is gone: the end of a
  // process that keeps its objects to the last.
  void soltaTrava();
  // The project's folder as held since its lock was tried (at the open, or at the first save of
  // a new project): the recovery copy is written, compared and removed there. -1 when none is.
  int getPastaPresa() const override;
  // Reads only the head of a project file: true, with the remote server, port and user (buffers
  // of TAMANHO_TEXTO bytes), when it opens with a version line followed by the remote block.
  static bool leDadosConexao(const char* caminho, char* servidor, char* porta, char* usuario);

  // The folder and the name a project file's path gives: the folder up to and including its
  // last "/" or "\" (empty without one), the name up to the last "." after it (the extension's:
  // a name may hold dots).
  static void separaCaminho(const char* caminho, std::string* pasta, std::string* nome);
  // Why a project named nome cannot be kept in the folder pasta: one of its files (temporaries
  // of a save included) would pass the system's limit on a file name (NAME_MAX) or a path
  // (PATH_MAX). The message names the path; empty when it can.
  static std::string problemaDeLimite(const std::string& pasta, const std::string& nome);
  // Why a volume file's path cannot enter the project: the project file could not give it back
  // (a line feed or carriage return in it). The message names the path; empty when it can.
  static std::string motivoCaminhoRecusado(const std::string& caminho);

private:
  // Where a save's texts come from: the snapshot, or every object written again.
  enum Textos { DO_INSTANTANEO, TODOS_ESCRITOS };
  std::unique_ptr<SalvamentoPreparado> prepara(Textos textos);
  void conclui(const CopiaDeRecuperacao::Base& base, bool copiasAoFundo);
  void inicia();
  void carregaOuApaga(const char* caminho);
  // The first step of a load (see carrega): what it left to the second is kept in pendente.
  void iniciaCarga(const char* caminho);
  // What was loaded deleted, the connection and the lock let go (a load that failed).
  void desfazCarga();
  // The folder's lock for a writer: taken when not yet held; ExcecaoProjetoAberto when another
  // writer holds it (the text followed by complemento).
  void travaPasta(const std::string& caminhoProjeto, const char* complemento);
  void criaLuts1DPadrao();
  void apagaObjetos();
  bool ehLutPadrao(const Lut1D* lut) const;
  // Removes the entry from the list when it is there.
  static bool retira(Lista& lista, Item* item);
  static void removeEApaga(Lista& lista, Item* item);
  void anunciaRemocao(Item* item);
  // Code 7 to the observers naming the file or table about to leave (AvisoDados), while it is
  // still in its list: they take out its entry alone.
  void anunciaSaidaDeDado(Item* item);
  void descartaVolumesSemArquivo();

  std::string nome;
  std::string diretorio;
  Acesso acesso;
  std::unique_ptr<TravaProjeto> trava;
  int versao;
  GridVolumetrico grid;
  char eixoX[TAMANHO_EIXO];
  // One list per kind (GeneroDeObjeto), at its entry's position; the kinds whose rules the
  // project keeps are named.
  static std::unique_ptr<Lista[]> novasListas();
  Lista& listaDo(int tipo);
  std::unique_ptr<Lista[]> listas = novasListas();
  Lista& arquivos = listaDo(Item::ARQUIVO_VOLUMETRICO);
  Lista& volumes = listaDo(Item::VOLUME);
  Lista& horizontes = listaDo(Item::HORIZONTE);
  Lista& fatias = listaDo(Item::FATIA);
  Lista& luts1d = listaDo(Item::LUT1D);
  Lut1D* lut1DPadrao;
  Lista& luts2d = listaDo(Item::LUT2D);
  Lista& raios = listaDo(Item::RAIO);
  Lista& pocos = listaDo(Item::POCO);
  Lista& sementes = listaDo(Item::SEMENTE);
  Lista& poligonais = listaDo(Item::FATIA_POLIGONAL);
  Lista& probes = listaDo(Item::PROBE);
  ConexaoGM* conexao;
  char senha[TAMANHO_TEXTO];
  char servidor[TAMANHO_TEXTO];
  char porta[TAMANHO_TEXTO];
  char usuario[TAMANHO_TEXTO];
  bool remoto;
  bool recuperado = false;
  // Loaded from the folder's files (not from a copy, not new): its text right after the load is
  // the saved state's, whatever the objects' texts look like when written again.
  bool carregadoDaPasta = false;
  // The saved state noted by the open (notaBaseDoSalvo), until the recovery copy starts.
  bool baseNotada = false;
  CopiaDeRecuperacao::Base baseDaAbertura;
  GravacaoConjunto::Observador* observadorGravacao = nullptr;
  std::string avisosCarga;
  std::vector<EntradaDeixada> deixadas;
  // While a recovery copy is loaded: the files are read from it, not from the folder.
  const CopiaDeRecuperacao* origem = nullptr;
  // The project whose copy is loaded, until its lock is taken over.
  Projeto* salvoDaCopia = nullptr;
  // The snapshot and the recovery copies.
  std::unique_ptr<RecuperacaoDoProjeto> recuperacao;
  // Between the two steps of a load: the project file where the first stopped and its reading.
  struct CargaPendente;
  std::unique_ptr<CargaPendente> pendente;
};

#endif
