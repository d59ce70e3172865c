// The 1D texture of a transfer function, read back with glGetTexImage: its texels are the
// table's bytes, a smaller table is padded with zeros, and the texture's parameters; the
// texture kept for a table (TexturasDeTabelas): loaded again after each kind of change and only
// then, gone with its table, with its table ended under another context, and with its context.
#include "ContextoGL.h"

#include "Lut1D.h"
#include "TexturasDeTabelas.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

class Lut1DGL : public ContextoGL {
protected:
  std::vector<unsigned char> texturaDe(Lut1D& t)
  {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_1D, id);
    t.carregaTextura1D();
    std::vector<unsigned char> texels(256 * 4, 0xAB);
    GLint largura = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_1D, 0, GL_TEXTURE_WIDTH, &largura);
    EXPECT_EQ(largura, 256);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_1D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    GLint minifica = 0, amplia = 0, envolve = 0, ambiente = 0;
    glGetTexParameteriv(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, &minifica);
    glGetTexParameteriv(GL_TEXTURE_1D, GL_TEXTURE_MAG_FILTER, &amplia);
    glGetTexParameteriv(GL_TEXTURE_1D, GL_TEXTURE_WRAP_S, &envolve);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &ambiente);
    EXPECT_EQ(minifica, GL_NEAREST);
    EXPECT_EQ(amplia, GL_NEAREST);
    EXPECT_EQ(envolve, GL_CLAMP);
    EXPECT_EQ(ambiente, GL_MODULATE);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glDeleteTextures(1, &id);
    return texels;
  }
};

TEST_F(Lut1DGL, TexelsSaoOsBytesDaTabela)
{
  Lut1D t(256);
  t.insereMarca(60, 0.0f, 0.0f, 1.0f);
  t.insereMarca(180, 1.0f, 0.5f, 0.0f);
  for (int i = 0; i < 256; ++i)
    t.setOpacidade(i, static_cast<float>(255 - i) / 255.0f);
  const std::vector<unsigned char> texels = texturaDe(t);
  for (int p = 0; p < 256; ++p) {
    unsigned char v[4];
    t.getCorOpacidadeBytes(p, &v[0], &v[1], &v[2], &v[3]);
    for (int c = 0; c < 4; ++c)
      ASSERT_EQ(texels[4 * p + c], v[c]) << "texel " << p << " component " << c;
  }
  EXPECT_EQ((std::array<int, 4>{texels[4 * 60], texels[4 * 60 + 1], texels[4 * 60 + 2], texels[4 * 60 + 3]}),
            (std::array<int, 4>{0, 0, 255, 195}));
}

TEST_F(Lut1DGL, TabelaMenorPreencheComZeros)
{
  Lut1D t(4);
  t.setCorOpacidade(3, 1.0f, 1.0f, 1.0f, 1.0f);
  const std::vector<unsigned char> texels = texturaDe(t);
  EXPECT_EQ(texels[4 * 3], 255);
  EXPECT_EQ(texels[4 * 3 + 3], 255);
  for (int p = 4; p < 256; ++p)
    for (int c = 0; c < 4; ++c)
      ASSERT_EQ(texels[4 * p + c], 0) << "texel " << p;
}

// The texels of the texture bound to GL_TEXTURE_1D.
std::vector<unsigned char> texelsVinculados()
{
  std::vector<unsigned char> texels(256 * 4, 0xAB);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_1D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  return texels;
}

std::vector<unsigned char> bytesDe(const Lut1D& t)
{
  std::vector<unsigned char> bytes(256 * 4);
  for (int p = 0; p < 256; ++p)
    t.getCorOpacidadeBytes(p, &bytes[4 * p], &bytes[4 * p + 1], &bytes[4 * p + 2], &bytes[4 * p + 3]);
  return bytes;
}

// Every way a table changes reaches its kept texture at the next binding, in the same texture;
// a binding with no change in between loads nothing (what was written into the texture behind
// the table's back stays).
TEST_F(Lut1DGL, TexturaGuardadaSegueCadaMudanca)
{
  Lut1D t(256);
  t.insereMarca(100, 0.2f, 0.4f, 0.6f);
  const GLuint nome = TexturasDeTabelas::vincula(t);
  ASSERT_NE(nome, 0u);
  EXPECT_EQ(texelsVinculados(), bytesDe(t));
  std::string corpo;
  {
    Lut1D outra(256);
    outra.insereMarca(10, 1.0f, 0.0f, 0.0f);
    outra.setOpacidade(5, 0.25f);
    char* texto = nullptr;
    size_t tamanho = 0;
    FILE* f = open_memstream(&texto, &tamanho);
    outra.escreve(f);
    std::fclose(f);
    corpo.assign(texto, tamanho);
    std::free(texto);
  }
  const struct {
    const char* nome;
    std::function<void()> muda;
  } mudancas[] = {
      {"insereMarca", [&] { t.insereMarca(200, 1.0f, 0.0f, 0.0f); }},
      {"removeMarca", [&] { t.removeMarca(0); }},
      {"setCor", [&] { t.setCor(7, 0.5f, 0.5f, 0.0f); }},
      {"setCorBytes", [&] { t.setCorBytes(8, 1, 2, 3); }},
      {"setCorOpacidade", [&] { t.setCorOpacidade(9, 0.0f, 1.0f, 0.0f, 0.5f); }},
      {"setCorOpacidadeBytes", [&] { t.setCorOpacidadeBytes(10, 4, 5, 6, 7); }},
      {"setOpacidade", [&] { t.setOpacidade(11, 0.125f); }},
      {"setOpacidadeByte", [&] { t.setOpacidadeByte(12, 9); }},
      {"recalculaCores", [&] { t.recalculaCores(); }},
      {"le", [&] {
         FILE* f = fmemopen(const_cast<char*>(corpo.data()), corpo.size(), "r");
         ASSERT_TRUE(t.le(f));
         std::fclose(f);
       }},
  };
  for (const auto& m : mudancas) {
    const std::vector<unsigned char> antes = bytesDe(t);
    m.muda();
    ASSERT_NE(bytesDe(t), antes) << m.nome << " changes nothing";
    EXPECT_EQ(TexturasDeTabelas::vincula(t), nome) << m.nome;
    EXPECT_EQ(texelsVinculados(), bytesDe(t)) << m.nome;
  }
  // Unchanged: not loaded again.
  const unsigned char lixo[4] = {1, 2, 3, 4};
  glTexSubImage1D(GL_TEXTURE_1D, 0, 0, 1, GL_RGBA, GL_UNSIGNED_BYTE, lixo);
  TexturasDeTabelas::vincula(t);
  EXPECT_EQ(texelsVinculados()[0], 1);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A table's texture goes with the table, at once in the current context and at the next binding
// in a context that was not current then; a new table never finds another's texture.
TEST_F(Lut1DGL, TexturaSaiComATabela)
{
  Lut1D fica(256);
  fica.insereMarca(50, 0.0f, 1.0f, 0.0f);
  const GLuint deFica = TexturasDeTabelas::vincula(fica);
  for (bool correnteAoApagar : {true, false}) {
    std::unique_ptr<Lut1D> t(new Lut1D(256));
    t->insereMarca(128, 1.0f, 0.0f, 0.0f);
    const GLuint nome = TexturasDeTabelas::vincula(*t);
    ASSERT_TRUE(glIsTexture(nome));
    EXPECT_EQ(TexturasDeTabelas::quantasNoContexto(), 2);
    if (!correnteAoApagar) {
      ASSERT_TRUE(glXMakeContextCurrent(dpy, NENHUM_X, NENHUM_X, nullptr));
    }
    t.reset();
    if (!correnteAoApagar) {
      ASSERT_TRUE(glXMakeContextCurrent(dpy, pbuffer, pbuffer, ctx));
      EXPECT_TRUE(glIsTexture(nome)) << "deleted only with its context current";
      TexturasDeTabelas::vincula(fica);
    }
    EXPECT_FALSE(glIsTexture(nome)) << correnteAoApagar;
    EXPECT_EQ(TexturasDeTabelas::quantasNoContexto(), 1);
    // Tables made after it, wherever they land, show their own entries.
    for (int i = 0; i < 4; ++i) {
      Lut1D nova(256);
      nova.insereMarca(20 * i, 0.0f, 0.0f, 1.0f);
      TexturasDeTabelas::vincula(nova);
      EXPECT_EQ(texelsVinculados(), bytesDe(nova)) << i;
    }
  }
  EXPECT_EQ(TexturasDeTabelas::vincula(fica), deFica);
  EXPECT_EQ(texelsVinculados(), bytesDe(fica));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Once told that its context ended, nothing kept for it is used again: a context that comes at
// the same address starts anew (here the same one stands for it, its texture overwritten). The
// same within a frame, which finds the context's textures once.
TEST_F(Lut1DGL, ContextoQueTerminaNadaDeixa)
{
  for (bool emQuadro : {false, true}) {
    Lut1D t(256);
    t.insereMarca(128, 1.0f, 0.5f, 0.0f);
    std::unique_ptr<TexturasDeTabelas::Quadro> quadro(emQuadro ? new TexturasDeTabelas::Quadro() : nullptr);
    const GLuint nome = TexturasDeTabelas::vincula(t);
    EXPECT_EQ(TexturasDeTabelas::quantasNoContexto(), 1);
    t.insereMarca(20, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(TexturasDeTabelas::vincula(t), nome) << emQuadro;
    EXPECT_EQ(texelsVinculados(), bytesDe(t)) << emQuadro;
    TexturasDeTabelas::contextoTermina(ctx);
    EXPECT_EQ(TexturasDeTabelas::quantasNoContexto(), 0);
    const unsigned char lixo[4] = {1, 2, 3, 4};
    glTexSubImage1D(GL_TEXTURE_1D, 0, 0, 1, GL_RGBA, GL_UNSIGNED_BYTE, lixo);
    TexturasDeTabelas::vincula(t);
    EXPECT_EQ(texelsVinculados(), bytesDe(t)) << emQuadro;
    quadro.reset();
    TexturasDeTabelas::contextoTermina(ctx);
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
