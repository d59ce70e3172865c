/*
 * Keeps two arrays in step: one record per cell, and a heap of cell indices ordered by key. insere
 * writes a record and lifts its cell with sobe; retiraMelhor takes the root, puts the last leaf
 * there and sinks it with desce. Both move cells through coloca, which notes the new place in the
 * record, so a better candidate reaches its cell's heap entry without a search.
 */
#include "HeapRastreador.h"

#include "ExcecaoBase.h"
#include "ExcecaoMemoriaInsuficiente.h"

#include <cstddef>
#include <new>

HeapRastreador::HeapRastreador() = default;

HeapRastreador::HeapRastreador(int colunas, int linhas)
    : numColunas(colunas > 0 ? colunas : 0), numLinhas(linhas > 0 ? linhas : 0)
{
  numCelulas = numColunas * numLinhas;
  try {
    celulas.assign(static_cast<size_t>(numCelulas), Celula{0, 0.0f, 0, 0});
    // Places count from 1, so the children of p are 2p and 2p + 1, and posicao 0 is free to mean
    // absent.
    heap.assign(static_cast<size_t>(numCelulas) + 1, 0);
  } catch (const std::bad_alloc&) {
    throw ExcecaoMemoriaInsuficiente();
  }
}

HeapRastreador::~HeapRastreador() = default;

void HeapRastreador::coloca(int p, int celula)
{
  heap[static_cast<size_t>(p)] = celula;
  celulas[static_cast<size_t>(celula)].posicao = p;
}

void HeapRastreador::sobe(int p)
{
  const int celula = heap[static_cast<size_t>(p)];
  const float chave = celulas[static_cast<size_t>(celula)].chave;
  // Parents slide down and the moving cell is written once, at its final place; an equal key stops
  // the climb.
  while (p > 1 && celulas[static_cast<size_t>(heap[static_cast<size_t>(p / 2)])].chave < chave) {
    coloca(p, heap[static_cast<size_t>(p / 2)]);
    p /= 2;
  }
  coloca(p, celula);
}

void HeapRastreador::desce(int p)
{
  const int celula = heap[static_cast<size_t>(p)];
  const float chave = celulas[static_cast<size_t>(celula)].chave;
  while (2 * p <= topo) {
    int filho = 2 * p;
    if (filho + 1 <= topo &&
        celulas[static_cast<size_t>(heap[static_cast<size_t>(filho + 1)])].chave >
            celulas[static_cast<size_t>(heap[static_cast<size_t>(filho)])].chave)
      ++filho;
    if (!(chave < celulas[static_cast<size_t>(heap[static_cast<size_t>(filho)])].chave))
      break;
    coloca(p, heap[static_cast<size_t>(filho)]);
    p = filho;
  }
  coloca(p, celula);
}

bool HeapRastreador::insere(int coluna, int linha, int amostra, float chave, int passo)
{
  if (coluna < 0 || coluna >= numColunas || linha < 0 || linha >= numLinhas)
    throw ExcecaoBase("Erro grave: tentativa de inserir no HeapRastreador elemento fora dos limites do grid.");
  // Row by row: column 2 of row 1 in a grid of 5 columns is 7, which retiraMelhor splits back into
  // 7 % 5 and 7 / 5.
  const int indice = coluna + linha * numColunas;
  Celula& c = celulas[static_cast<size_t>(indice)];
  if (c.passo != 0 && !(c.chave < chave))
    return false;
  c.amostra = amostra;
  c.chave = chave;
  // Must not be 0, which would make the cell look empty to the test above and to consulta.
  c.passo = passo;
  if (c.posicao != 0) {
    sobe(c.posicao);
  } else if (topo < numCelulas) {
    ++topo;
    coloca(topo, indice);
    sobe(topo);
  }
  return true;
}

bool HeapRastreador::retiraMelhor(int* coluna, int* linha, int* amostra, float* chave, int* passo)
{
  if (topo == 0)
    return false;
  const int indice = heap[1];
  Celula& c = celulas[static_cast<size_t>(indice)];
  c.posicao = 0;
  const int ultimo = heap[static_cast<size_t>(topo)];
  --topo;
  // When the cell taken was the only entry, ultimo is that same cell and must not be put back.
  if (topo > 0) {
    coloca(1, ultimo);
    desce(1);
  }
  *coluna = indice % numColunas;
  *linha = indice / numColunas;
  *amostra = c.amostra;
  *chave = c.chave;
  *passo = c.passo;
  return true;
}

bool HeapRastreador::consulta(int coluna, int linha, int* amostra, float* chave, int* passo) const
{
  if (coluna < 0 || coluna >= numColunas || linha < 0 || linha >= numLinhas)
    throw ExcecaoBase("Erro grave: tentativa de consultar elemento do HeapRastreador fora dos limites do grid.");
  const Celula& c = celulas[static_cast<size_t>(coluna + linha * numColunas)];
  if (c.passo == 0)
    return false;
  *amostra = c.amostra;
  *chave = c.chave;
  *passo = c.passo;
  return true;
}
