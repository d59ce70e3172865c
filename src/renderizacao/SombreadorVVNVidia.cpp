#define GL_GLEXT_PROTOTYPES 1
#include "SombreadorVVNVidia.h"

#include "programaGL.h"

#include <GL/glext.h>

#include <cstdio>
#include <string>

namespace {

// Each fragment walks the slice depths of the brick that its line of sight crosses inside the
// brick's drawn box and in front of the scene's depth, front to back, and composites the
// premultiplied table colours; the blend puts the result over what lies behind. The sample
// point at window depth z is inversa * (ndc, 2z - 1, 1), linear in z before the division, so
// each face of the box bounds z by one linear inequality.
//
// A sample's code is the trilinear mix of its eight neighbours, read as two texels of four
// codes each (Tijolo), and the table is read linearly between codes: when the secondary code
// does not matter, as two neighbouring entries of its first row from a uniform array (one
// entry a word, red in the low byte); a filtered read otherwise. That is the arithmetic of
// filtered reads at a fraction of their cost on a software rasteriser, which also runs both
// sides of every branch under a mask: the shading (SOMBREAMENTO), the opacity correction for a
// slice spacing other than the quality mode's (CORRECAO) and the secondary code (DUPLA) are
// therefore chosen when the shader is built, not tested at every sample.
//
// What a software rasteriser spends most of a sample on is waiting for its reads; so the code
// textures are normalised bytes, which such a rasteriser reads in line, the table is read from
// uniforms, which it reads without gathering, and each turn of the walk places four samples,
// then reads all their codes, then their tables, so that the reads of one sample wait while the
// others' go on.
const char* const FONTE_FRAGMENTOS =
    "uniform samplerBuffer dados;\n"
    "uniform samplerBuffer secundario;\n"
    "uniform sampler3D normais;\n"
    "uniform sampler2D tf;\n"
    "uniform uint tabela[257];\n"
    "uniform sampler2D profundidade;\n"
    "uniform mat4 inversa;\n"
    "uniform vec4 viewport;\n"
    "uniform vec3 origem;\n"
    "uniform ivec3 extensao;\n"
    "uniform vec3 minimo;\n"
    "uniform vec3 maximo;\n"
    "uniform ivec2 fatias;\n"
    "uniform float zFar;\n"
    "uniform float delta;\n"
    "uniform float expoente;\n"
    "uniform vec3 luz;\n"
    "void limita(float a, float b, inout float lo, inout float hi)\n"
    "{\n"
    "  if (b > 0.0) lo = max(lo, -a / b);\n"
    "  else if (b < 0.0) hi = min(hi, -a / b);\n"
    "  else if (a < 0.0) { lo = 1.0; hi = 0.0; }\n"
    "}\n"
    // The texel of p's cell in a brick whose rows and planes hold linha and plano texels, and
    // p's place in the cell. p lies in the drawn box, from 0.5 on: truncation is the floor.
    "void celula(vec3 p, int linha, int plano, out int n, out vec3 f)\n"
    "{\n"
    "  ivec3 i = ivec3(p);\n"
    "  f = p - vec3(i);\n"
    "  n = i.x + linha * i.y + plano * i.z;\n"
    "}\n"
    // The code at f in a cell from its texels in planes z (a) and z + 1 (b), codes / 255.
    "float codigo(vec4 a, vec4 b, vec3 f)\n"
    "{\n"
    "  vec4 q = mix(a, b, f.z);\n"
    "  vec2 l = mix(q.xz, q.yw, f.x);\n"
    "  return mix(l.x, l.y, f.y) * 255.0;\n"
    "}\n"
    "vec4 entrada(int i)\n"
    "{\n"
    "  return vec4((uvec4(tabela[i]) >> uvec4(0u, 8u, 16u, 24u)) & 255u);\n"
    "}\n"
    // The premultiplied colour of primary code c1 at p (in the brick's sample coordinates,
    // sample i at i), whose cell is texel n with p at f in it.
    "vec4 cor(float c1, int n, int plano, vec3 f, vec3 p)\n"
    "{\n"
    "#ifdef DUPLA\n"
    "  float c2 = codigo(texelFetch(secundario, n), texelFetch(secundario, n + plano), f);\n"
    "  vec4 c = texture2D(tf, (vec2(c1, c2) + 0.5) / 256.0);\n"
    "#else\n"
    "  float j = floor(c1);\n"
    "  int i = int(j);\n"
    "  vec4 c = mix(entrada(i), entrada(i + 1), c1 - j) * (1.0 / 255.0);\n"
    "#endif\n"
    "#ifdef CORRECAO\n"
    "  float a = 1.0 - pow(1.0 - c.a, expoente);\n"
    "  c.rgb *= c.a > 0.0 ? a / c.a : 0.0;\n"
    "  c.a = a;\n"
    "#endif\n"
    "#ifdef SOMBREAMENTO\n"
    "  vec3 normal = texture3D(normais, (p + 0.5) / vec3(textureSize(normais, 0))).rgb * 2.0 - 1.0;\n"
    "  c.rgb *= clamp(abs(dot(normal, luz)), 0.0, 1.0);\n"
    "#endif\n"
    "  return c;\n"
    "}\n"
    "void main()\n"
    "{\n"
    "  vec2 janela = (gl_FragCoord.xy - viewport.xy) / viewport.zw;\n"
    "  vec4 A = inversa * vec4(2.0 * janela - 1.0, -1.0, 1.0);\n"
    "  vec4 B = inversa * vec4(0.0, 0.0, 2.0, 0.0);\n"
    "  float lo = 0.0, hi = 1.0;\n"
    "  for (int e = 0; e < 3; ++e) {\n"
    "    limita(A[e] - minimo[e] * A.w, B[e] - minimo[e] * B.w, lo, hi);\n"
    "    limita(maximo[e] * A.w - A[e], maximo[e] * B.w - B[e], lo, hi);\n"
    "  }\n"
    "  float cena = texture2D(profundidade, janela).r;\n"
    "  int kIni = max(fatias.x, int(ceil((zFar - hi) / delta)));\n"
    "  kIni = max(kIni, int(floor((zFar - cena) / delta)) + 1);\n"
    "  int kFim = min(fatias.y, int(floor((zFar - lo) / delta)));\n"
    "  vec3 C = vec3(0.0);\n"
    "  float T = 1.0;\n"
    "  vec4 Ab = vec4(A.xyz - origem * A.w, A.w);\n"
    "  vec4 Bb = vec4(B.xyz - origem * B.w, B.w);\n"
    "  vec4 h = Ab + (zFar - float(kFim) * delta) * Bb;\n"
    "  vec4 passo = delta * Bb;\n"
    // The brick's strides once, before the loop: read inside it, the uniform is fetched again at
    // every sample.
    "  int linha = extensao.x, plano = extensao.x * extensao.y;\n"
    "  int k = kFim;\n"
    "  for (; k > kIni + 2; k -= 4) {\n"
    "    vec3 p1 = h.xyz * (1.0 / h.w);\n"
    "    h += passo;\n"
    "    vec3 p2 = h.xyz * (1.0 / h.w);\n"
    "    h += passo;\n"
    "    vec3 p3 = h.xyz * (1.0 / h.w);\n"
    "    h += passo;\n"
    "    vec3 p4 = h.xyz * (1.0 / h.w);\n"
    "    h += passo;\n"
    "    int n1, n2, n3, n4;\n"
    "    vec3 f1, f2, f3, f4;\n"
    "    celula(p1, linha, plano, n1, f1);\n"
    "    celula(p2, linha, plano, n2, f2);\n"
    "    celula(p3, linha, plano, n3, f3);\n"
    "    celula(p4, linha, plano, n4, f4);\n"
    "    vec4 a1 = texelFetch(dados, n1), b1 = texelFetch(dados, n1 + plano);\n"
    "    vec4 a2 = texelFetch(dados, n2), b2 = texelFetch(dados, n2 + plano);\n"
    "    vec4 a3 = texelFetch(dados, n3), b3 = texelFetch(dados, n3 + plano);\n"
    "    vec4 a4 = texelFetch(dados, n4), b4 = texelFetch(dados, n4 + plano);\n"
    "    vec4 c1 = cor(codigo(a1, b1, f1), n1, plano, f1, p1);\n"
    "    vec4 c2 = cor(codigo(a2, b2, f2), n2, plano, f2, p2);\n"
    "    vec4 c3 = cor(codigo(a3, b3, f3), n3, plano, f3, p3);\n"
    "    vec4 c4 = cor(codigo(a4, b4, f4), n4, plano, f4, p4);\n"
    "    C += T * c1.rgb;\n"
    "    T *= 1.0 - c1.a;\n"
    "    if (T < 0.002) break;\n"
    "    C += T * c2.rgb;\n"
    "    T *= 1.0 - c2.a;\n"
    "    if (T < 0.002) break;\n"
    "    C += T * c3.rgb;\n"
    "    T *= 1.0 - c3.a;\n"
    "    if (T < 0.002) break;\n"
    "    C += T * c4.rgb;\n"
    "    T *= 1.0 - c4.a;\n"
    "    if (T < 0.002) break;\n"
    "  }\n"
    // The last samples (fewer than four), one a turn.
    "  for (; k >= kIni && T >= 0.002; --k) {\n"
    "    vec3 p = h.xyz * (1.0 / h.w);\n"
    "    h += passo;\n"
    "    int n;\n"
    "    vec3 f;\n"
    "    celula(p, linha, plano, n, f);\n"
    "    vec4 c = cor(codigo(texelFetch(dados, n), texelFetch(dados, n + plano), f), n, plano, f, p);\n"
    "    C += T * c.rgb;\n"
    "    T *= 1.0 - c.a;\n"
    "  }\n"
    "  gl_FragColor = vec4(C, 1.0 - T);\n"
    "}\n";


} // namespace

SombreadorVVNVidia::~SombreadorVVNVidia()
{
  for (GLuint p : programas)
    if (p != 0)
      glDeleteProgram(p);
}

bool SombreadorVVNVidia::contextoServe(int texelsTijolo)
{
  const char* versao = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  if (versao == nullptr)
    return false;
  int maior = 0, menor = 0;
  if (std::sscanf(versao, "%d.%d", &maior, &menor) != 2)
    return false;
  const int v = maior * 10 + menor;
  const bool glsl = v >= 20 || (temExtensaoGL("GL_ARB_shading_language_100") &&
                                temExtensaoGL("GL_ARB_fragment_shader") && temExtensaoGL("GL_ARB_shader_objects"));
  const bool textura3D = v >= 12 || temExtensaoGL("GL_EXT_texture3D");
  const bool multitextura = v >= 13 || temExtensaoGL("GL_ARB_multitexture");
  const bool buffers = v >= 31 || temExtensaoGL("GL_ARB_texture_buffer_object");
  if (!glsl || !textura3D || !multitextura || !buffers)
    return false;
  GLint texelsBuffer = 0;
  glGetIntegerv(GL_MAX_TEXTURE_BUFFER_SIZE, &texelsBuffer);
  if (texelsBuffer < texelsTijolo)
    return false;
  const char* linguagem = reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION));
  int lMaior = 0, lMenor = 0;
  if (linguagem == nullptr || std::sscanf(linguagem, "%d.%d", &lMaior, &lMenor) != 2 || lMaior * 100 + lMenor < 140)
    return false;
  // The shader reads five textures: the brick's two codes, its normals, the 2D table and the
  // scene's depth.
  GLint unidades = 0;
  glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &unidades);
  return unidades >= 5;
}


GLuint SombreadorVVNVidia::programa(int variante)
{
  if (programas[variante] != 0)
    return programas[variante];
  const std::string fonte = std::string("#version 140\n") +
                            ((variante & SOMBREAMENTO) ? "#define SOMBREAMENTO\n" : "") +
                            ((variante & CORRECAO) ? "#define CORRECAO\n" : "") +
                            ((variante & DUPLA) ? "#define DUPLA\n" : "") + FONTE_FRAGMENTOS;
  const GLuint p = criaProgramaFragmentos(fonte.c_str());
  if (p == 0)
    return 0;
  static const char* const NOMES[NUM_ENTRADAS] = {"inversa", "viewport", "origem",   "extensao", "minimo", "maximo",
                                                  "fatias",  "zFar",     "delta",    "expoente", "luz",    "tabela"};
  for (int e = 0; e < NUM_ENTRADAS; ++e)
    locais[variante][e] = glGetUniformLocation(p, NOMES[e]);
  GLint corrente = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &corrente);
  glUseProgram(p);
  glUniform1i(glGetUniformLocation(p, "dados"), 0);
  glUniform1i(glGetUniformLocation(p, "normais"), 1);
  glUniform1i(glGetUniformLocation(p, "tf"), 2);
  glUniform1i(glGetUniformLocation(p, "profundidade"), 3);
  glUniform1i(glGetUniformLocation(p, "secundario"), 4);
  glUseProgram(static_cast<GLuint>(corrente));
  programas[variante] = p;
  return p;
}
