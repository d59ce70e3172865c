// The 1D texture of a transfer function, read back with glGetTexImage: its texels are the
// table's bytes, a smaller table is padded with zeros, and the texture's parameters.
#include "ContextoGL.h"

#include "Lut1D.h"

#include <array>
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

} // namespace
