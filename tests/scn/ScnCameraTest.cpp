// The camera: autofit with the near/far spread, zoom history, the stack and its validator,
// stereo values, centring and fitting, OpenGL state after apply, and the text form.
#include "ContextoGL.h"

#include "ScnCamera.h"
#include "ScnFrustum.h"
#include "ScnTableWriter.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A camera whose derived stereo values a test may set.
class CameraDeTeste : public ScnCamera {
public:
  void setTc(float v) { tc = v; }
};

// The camera of the main view: the unit cube, 20 degrees, autofit along -z.
void cuboUnitario(ScnCamera& c)
{
  c.setBox(-0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f);
  c.setAngle(20);
  c.setAutofit(true);
  c.setDop(0, 0, -1);
}

struct Frustum {
  float l, b, n, r, t, f;
};

Frustum frustumDe(ScnCamera& c)
{
  Frustum x;
  c.getFrustum(&x.l, &x.b, &x.n, &x.r, &x.t, &x.f);
  return x;
}

std::string salvo(ScnCamera& c)
{
  char* buf = nullptr;
  size_t len = 0;
  FILE* f = open_memstream(&buf, &len);
  EXPECT_TRUE(c.saveToStream(f));
  std::fclose(f);
  std::string s(buf, len);
  std::free(buf);
  return s;
}

bool carrega(ScnCamera& c, const std::string& texto)
{
  FILE* f = fmemopen(const_cast<char*>(texto.data()), texto.size(), "r");
  const bool ok = c.load(f);
  std::fclose(f);
  return ok;
}

TEST(ScnCamera, AutofitDoCuboComOAfastamentoDe500)
{
  ScnCamera c;
  EXPECT_STREQ(c.className(), "Camera");
  cuboUnitario(c);
  const Frustum f = frustumDe(c);
  const float r = std::sqrt(3.0f) / 2;
  const float dist = r / std::sin(10 * 3.14159265f / 180);
  EXPECT_NEAR(c.getNear(), dist - r, 1e-4f);
  EXPECT_NEAR(c.getNear(), 4.121f, 1e-3f);
  EXPECT_NEAR(c.getFar(), 5.853f, 1e-3f);
  EXPECT_NEAR(c.getFocalDistance(), 4.987f, 1e-3f);
  EXPECT_NEAR(c.getPosition().z, 4.987f, 1e-3f);
  EXPECT_EQ(c.getPosition().x, 0.0f);
  EXPECT_NEAR(f.n, 0.2196f, 1e-4f);
  EXPECT_NEAR(f.f, 109.82f, 0.02f);
  EXPECT_NEAR(f.f / f.n, 500.0f, 0.01f);
  // The extents follow the new near plane: the half angle stays 10 degrees.
  EXPECT_NEAR(f.t / f.n, std::tan(10 * 3.14159265f / 180), 1e-5f);
  EXPECT_NEAR(f.r, f.t, 1e-6f);

  // Aspect 0.5: the horizontal extent takes angle x 0.5, and H = W / 0.5.
  c.setAspect(0.5f);
  const Frustum g = frustumDe(c);
  EXPECT_NEAR(g.r / g.n, std::tan(5 * 3.14159265f / 180), 1e-5f);
  EXPECT_NEAR(g.t, 2 * g.r, 1e-5f);

  // Nothing changes for a fit factor of 0 or a zero direction.
  c.getProjectionMatrix();
  ASSERT_TRUE(c.isUpdated());
  c.setFitFactor(0);
  c.setDop(0, 0, 0);
  EXPECT_TRUE(c.isUpdated());
  EXPECT_EQ(c.getFitFactor(), 1.0f);
  EXPECT_EQ(c.getDop().z, -1.0f);
  const float antes = c.getFocalDistance();
  c.setFitFactor(2); // half the radius: half as far
  EXPECT_FALSE(c.isUpdated());
  frustumDe(c);
  EXPECT_NEAR(c.getFocalDistance(), antes / 2, 1e-5f);

  // Without a box, autofit says so and goes on.
  ScnCamera semCaixa;
  semCaixa.setAutofit(true);
  testing::internal::CaptureStdout();
  semCaixa.getProjectionMatrix();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "SCN: The box must be set in order to compute the fitting correctly.\n");
}

TEST(ScnCamera, SemAutofitEOrtogonal)
{
  ScnCamera c;
  c.setBox(-1, 1, -1, 1, -1, 1);
  c.setPosition(0, 0, 10);
  c.setTarget(0, 0, 0);
  c.setNearFar(2, 50);
  c.setAngle(90);
  c.setAspect(2);
  const Frustum f = frustumDe(c);
  EXPECT_NEAR(f.t, 2.0f, 1e-5f);
  EXPECT_NEAR(f.r, 4.0f, 1e-5f);
  EXPECT_EQ(f.n, 2.0f);
  EXPECT_EQ(f.f, 50.0f);
  EXPECT_NEAR(c.getFocalDistance(), 10.0f, 1e-5f);
  // Switching autofit off keeps the fitted near and far.
  ScnCamera d;
  cuboUnitario(d);
  const Frustum g = frustumDe(d);
  d.setAutofit(false);
  EXPECT_EQ(d.getNear(), g.n);
  EXPECT_EQ(d.getFar(), g.f);
  // Orthographic under autofit: the box's sphere exactly.
  ScnCamera o;
  cuboUnitario(o);
  o.setOrtho(true);
  const Frustum h = frustumDe(o);
  EXPECT_NEAR(h.t, std::sqrt(3.0f) / 2, 1e-5f);
  const ScnMatrix4 p = o.getProjectionMatrix();
  EXPECT_EQ(p.m[11], 0.0f);
  EXPECT_EQ(p.m[15], 1.0f);
}

TEST(ScnCamera, HistoricoDeZoom)
{
  ScnCamera c;
  cuboUnitario(c);
  const Frustum base = frustumDe(c);
  c.pushZoom(2, 0.5f, 0.5f);
  const Frustum z1 = frustumDe(c);
  EXPECT_NEAR(z1.r, base.r / 2, 1e-6f);
  EXPECT_NEAR(z1.l, base.l / 2, 1e-6f);
  EXPECT_NEAR(z1.t, base.t / 2, 1e-6f);
  c.pushZoom(2, 1.0f, 0.5f);
  EXPECT_EQ(c.getZoom(1).x, 4.0f);
  EXPECT_EQ(c.getZoom(1).y, 0.25f);
  const Frustum z2 = frustumDe(c);
  const float w = base.r - base.l;
  EXPECT_NEAR((z2.l + z2.r) / 2, 0.25f * w, 1e-6f);
  EXPECT_NEAR(z2.r - z2.l, w / 4, 1e-6f);
  EXPECT_TRUE(c.zoomBack());
  EXPECT_TRUE(c.zoomBack());
  EXPECT_FALSE(c.zoomBack());
  const Frustum volta = frustumDe(c);
  EXPECT_EQ(volta.l, base.l);
  EXPECT_EQ(volta.t, base.t);
  EXPECT_TRUE(c.zoomForward());
  EXPECT_TRUE(c.zoomForward());
  EXPECT_FALSE(c.zoomForward());
  c.zoomBack();
  c.pushZoom(3, 0.5f, 0.5f); // drops the window zoomForward would have reached
  EXPECT_EQ(c.getZoomCount(), 2);
  EXPECT_FALSE(c.zoomForward());
  EXPECT_EQ(c.getZoom(1).x, 6.0f);
  // Panning and zooming a window move and scale it.
  c.panView(0.6f, 0.0f);
  EXPECT_NEAR(c.getZoom(1).y, -0.1f, 1e-6f);
  c.zoomView(2);
  EXPECT_EQ(c.getZoom(1).x, 12.0f);
  // A new box empties the history.
  c.setBox(0, 1, 0, 1, 0, 1);
  EXPECT_EQ(c.getZoomIndex(), -1);
  EXPECT_EQ(c.getZoomCount(), 0);
}

int recusas = 0;
int recusa(void*)
{
  ++recusas;
  return 0;
}

TEST(ScnCamera, PilhaDeMatrizes)
{
  ScnCamera c;
  cuboUnitario(c);
  c.translate(1, 0, 0); // T(-1, 0, 0)
  EXPECT_EQ(c.getMatrix().m[12], -1.0f);
  c.repeatLast();
  EXPECT_EQ(c.getMatrix().m[12], -2.0f);
  c.undo();
  EXPECT_EQ(c.getMatrix().m[12], -1.0f);
  c.pushMatrix();
  EXPECT_EQ(c.getStackDepth(), 2);
  c.translate(0, 1, 0);
  EXPECT_EQ(c.getMatrix().m[13], -1.0f);
  c.popMatrix();
  EXPECT_EQ(c.getMatrix().m[13], 0.0f);
  EXPECT_EQ(c.getMatrix().m[12], -1.0f);
  c.popMatrix(); // never the first
  c.popMatrix();
  EXPECT_EQ(c.getStackDepth(), 1);
  EXPECT_EQ(c.getMatrix().m[12], -1.0f);
  // The matrix given last acts after the earlier ones.
  ScnMatrix4 s = ScnMatrix4::identity();
  s.scale(2);
  c.multiply(s);
  EXPECT_EQ(c.getMatrix().m[12], -2.0f);
  // A refused change leaves everything as it was.
  c.getProjectionMatrix();
  c.setValidator(recusa, nullptr);
  c.translate(5, 5, 5);
  EXPECT_EQ(recusas, 1);
  EXPECT_EQ(c.getMatrix().m[12], -2.0f);
  EXPECT_TRUE(c.isUpdated());
  c.setValidator(nullptr, nullptr);
  c.resetMatrix();
  EXPECT_TRUE(c.getMatrix().isIdentity());
  c.undo();
  EXPECT_EQ(c.getMatrix().m[12], -2.0f);
  c.reset();
  EXPECT_TRUE(c.getMatrix().isIdentity());

  // Navigation builds its matrices about the focus.
  c.rotateAboutFocus(90, ScnVec3(0, 1, 0));
  const ScnVec3 foco(0, 0, -c.getFocalDistance());
  const ScnVec3 f = c.getMatrix().transformPoint(foco);
  EXPECT_NEAR(f.x, foco.x, 1e-5f);
  EXPECT_NEAR(f.z, foco.z, 1e-5f);
  c.reset();
  c.scaleAboutFocus(3, 3, 3);
  EXPECT_NEAR(c.getMatrix().transformPoint(foco).z, foco.z, 1e-5f);
  c.reset();
  c.rotate(90, ScnVec3(0, 0, 1)); // by -90 about the eye's z
  const ScnVec3 x = c.getMatrix().transformPoint(1, 0, 0);
  EXPECT_NEAR(x.y, -1.0f, 1e-5f);
  c.reset();
  // A step along world x, for a camera looking down -z, is a step along eye x.
  c.translateWorld(1, 0, 0);
  EXPECT_NEAR(c.getMatrix().m[12], -1.0f, 1e-5f);
  c.reset();
  const Frustum fr = frustumDe(c);
  c.pan(0.5f, 0, 0);
  EXPECT_NEAR(c.getMatrix().m[12], 0.5f * (fr.r - fr.l) * c.getFocalDistance() / fr.n, 1e-4f);
}

TEST(ScnCamera, OlhoEEstereo)
{
  CameraDeTeste c;
  cuboUnitario(c);
  c.getProjectionMatrix();
  c.setTc(0.1f);
  c.setCurrentEye(-1);
  const ScnMatrix4 esquerdo = c.getModelviewMatrix();
  c.setCurrentEye(0);
  const ScnMatrix4 centro = c.getModelviewMatrix();
  EXPECT_NEAR(esquerdo.m[12] - centro.m[12], 0.1f, 1e-6f);

  // zps 0.5: the zero-parallax plane halfway between near and far.
  ScnCamera d;
  cuboUnitario(d);
  d.setZps(0.5f);
  d.getProjectionMatrix();
  EXPECT_NEAR(d.getZeroParallaxDistance(), (d.getNear() + d.getFar()) / 2, 1e-4f);
  EXPECT_GT(d.getSeparation(), 0.0f);
  // zps -1: placed where near and far parallaxes keep their allowed proportion.
  ScnCamera e;
  cuboUnitario(e);
  e.getProjectionMatrix();
  const float z = e.getZeroParallaxDistance();
  EXPECT_GT(z, e.getNear());
  EXPECT_LT(z, e.getFar());
  // The near parallax is the allowed one, and near and far together use the allowed total
  // (both in scene units at znear).
  const float s = e.getSeparation();
  const Frustum fe = frustumDe(e);
  const float k = (fe.r - fe.l) * e.getNear() / fe.n; // screen width and distance 1
  const float pn = static_cast<float>(std::tan(1.5 * 3.14159265 / 360));
  const float pf = std::min(pn, 0.0315f);
  EXPECT_NEAR(s * (z - e.getNear()) / z, pn * k, 1e-4f * pn * k);
  EXPECT_NEAR(s * (e.getFar() - e.getNear()) / e.getFar(), (pn + pf) * k, 1e-4f * (pn + pf) * k);
  // Each eye's frustum moves against the other by the image shift.
  e.setCurrentEye(1);
  const ScnMatrix4 direito = e.getProjectionMatrix();
  e.setCurrentEye(-1);
  e.setAngle(21);
  e.setAngle(20); // stale again: same values
  const ScnMatrix4 esq = e.getProjectionMatrix();
  EXPECT_NEAR(direito.m[8], -esq.m[8], 1e-6f);
  EXPECT_NE(direito.m[8], 0.0f);
  // The separation limit never gives more than the plain separation.
  ScnCamera lim;
  cuboUnitario(lim);
  lim.setSeparationLimit(true);
  lim.getProjectionMatrix();
  EXPECT_LE(lim.getSeparation(), s);
}

TEST(ScnCamera, CentraEEnquadra)
{
  ScnCamera c;
  cuboUnitario(c);
  c.translate(0.3f, -0.2f, 1.0f);
  c.rotateAboutFocus(30, ScnVec3(1, 1, 0));
  c.pushZoom(2, 0.4f, 0.4f);
  c.fit();
  EXPECT_EQ(c.getZoomIndex(), -1);
  // The box's centre lies on the view axis at the focal distance, and its sphere touches the
  // nearest side plane.
  const ScnMatrix4 m = c.getModelviewMatrix();
  const ScnVec3 centro = m.transformPoint(0, 0, 0);
  EXPECT_NEAR(centro.x, 0.0f, 1e-4f);
  EXPECT_NEAR(centro.y, 0.0f, 1e-4f);
  EXPECT_NEAR(centro.z, -c.getFocalDistance(), 1e-3f);
  const float r = ScnVec3::difference(m.transformPoint(0.5f, 0.5f, 0.5f), m.transformPoint(-0.5f, -0.5f, -0.5f)).length() / 2;
  ScnFrustum fr(c.getProjectionMatrix());
  float e = 1e9f;
  for (int i = 0; i < 4; ++i) {
    ScnPlane p = fr.plane(i);
    p.normalize();
    e = std::min(e, p.distance(ScnVec3(0, 0, -c.getFocalDistance())));
  }
  EXPECT_NEAR(r, e, 1e-3f * e);

  float w, h, d;
  c.setAspect(2);
  c.viewSize(&w, &h, &d);
  EXPECT_NEAR(d, 1.0f, 1e-6f);
  EXPECT_NEAR(h, 1.0f, 1e-6f);
  EXPECT_NEAR(w, 2.0f, 1e-6f);
}

TEST(ScnCamera, TextoSalvaCarregaESalvaIgual)
{
  ScnCamera c;
  cuboUnitario(c);
  c.setAspect(1.5f);
  c.rotateAboutFocus(25, ScnVec3(0, 1, 0));
  c.setRotation(10, 1, 0, 0);
  c.pushZoom(2, 0.7f, 0.4f);
  c.setHeadlight(0x4000);
  const std::string texto = salvo(c);
  EXPECT_EQ(texto.substr(0, 24), "scn.Camera{\n ortho = 0,\n");
  EXPECT_NE(texto.find("\n autofit = 1,\n dop = { 0, 0, -1, },\n fitfactor = 1,\n"), std::string::npos) << texto;
  EXPECT_NE(texto.find("\n box = { -0.5, 0.5, -0.5, 0.5, -0.5, 0.5, },\n zoom = 1,\n zoomdata = { 2, 0.2, -0.1, },\n}\n"),
            std::string::npos)
    << texto;
  ScnCamera d;
  ASSERT_TRUE(carrega(d, texto));
  EXPECT_EQ(salvo(d), texto);
  EXPECT_EQ(d.getHeadlight(), 0x4000);
  EXPECT_EQ(d.getZoomIndex(), 0);

  // Without autofit, box or zoom window: no dop, fitfactor, box or zoomdata.
  ScnCamera simples;
  const std::string s = salvo(simples);
  for (const char* ausente : {"dop", "fitfactor", "box", "zoomdata"})
    EXPECT_EQ(s.find(ausente), std::string::npos) << ausente;
  EXPECT_NE(s.find(" zoom = 0,\n}\n"), std::string::npos);
  ScnCamera e;
  e.pushZoom(2, 0.5f, 0.5f);
  ASSERT_TRUE(carrega(e, s));
  EXPECT_EQ(e.getZoomCount(), 0);
  EXPECT_EQ(e.getZoomIndex(), -1);
  EXPECT_EQ(salvo(e), s);

  // Two tables one after the other: skip passes the first, load reads the second.
  std::string duas = texto + "\n" + s;
  FILE* f = fmemopen(&duas[0], duas.size(), "r");
  ASSERT_TRUE(ScnCamera::skip(f));
  ScnCamera g;
  EXPECT_TRUE(g.load(f));
  EXPECT_FALSE(g.isAutofit());
  EXPECT_FALSE(ScnCamera::skip(f));
  std::fclose(f);
}

TEST(ScnCamera, TabelaIncompletaNaoMudaACamera)
{
  ScnCamera c;
  cuboUnitario(c);
  c.pushZoom(2, 0.5f, 0.5f);
  const std::string texto = salvo(c);
  struct Caso {
    const char* nome;
    std::string tabela;
  };
  auto sem = [&](const std::string& de) {
    const size_t i = texto.find(de);
    const size_t fim = texto.find('\n', i);
    return texto.substr(0, i) + texto.substr(fim + 1);
  };
  const Caso casos[] = {
    {"autofit 1 without dop and fitfactor", [&] {
       std::string t = sem(" dop");
       const size_t i = t.find(" fitfactor");
       return t.substr(0, i) + t.substr(t.find('\n', i) + 1);
     }()},
    {"no matrix", sem(" matrix")},
    {"cut in the rotation", texto.substr(0, texto.find(" rotation") + 30)},
    {"no zoom", sem(" zoom =")},
    {"no zoomdata", sem(" zoomdata")},
    {"no closing brace", texto.substr(0, texto.rfind('}'))},
    {"empty", ""},
    {"another table", "scn.Light{\n}\n"},
  };
  for (const Caso& k : casos) {
    ScnCamera d;
    d.setAngle(33);
    d.translate(1, 2, 3);
    const std::string antes = salvo(d);
    EXPECT_FALSE(carrega(d, k.tabela)) << k.nome;
    EXPECT_EQ(salvo(d), antes) << k.nome;
  }
  EXPECT_FALSE(c.loadFile("/nonexistent-folder/camera.txt"));
  EXPECT_FALSE(c.saveToFile("/nonexistent-folder/camera.txt"));
  const std::string caminho = std::string(TARN_TEST_OUTPUT) + "/scn_camera.txt";
  std::system((std::string("mkdir -p ") + TARN_TEST_OUTPUT).c_str());
  ASSERT_TRUE(c.saveToFile(caminho.c_str()));
  ScnCamera e;
  ASSERT_TRUE(e.loadFile(caminho.c_str()));
  EXPECT_EQ(salvo(e), texto);
}

// apply leaves in OpenGL the camera's two matrices and the headlight.
using CameraGL = ContextoGL;

TEST_F(CameraGL, ApplyCarregaAsMatrizesEALuz)
{
  CameraDeTeste c;
  cuboUnitario(c);
  c.setHeadlight(GL_LIGHT1);
  c.rotateAboutFocus(40, ScnVec3(1, 0, 0));
  c.apply();
  const ScnMatrix4 p = c.getProjectionMatrix(), m = c.getModelviewMatrix();
  float gp[16], gm[16];
  glGetFloatv(GL_PROJECTION_MATRIX, gp);
  glGetFloatv(GL_MODELVIEW_MATRIX, gm);
  for (int i = 0; i < 16; ++i) {
    EXPECT_NEAR(gp[i], p.m[i], 1e-6f * (1 + std::fabs(p.m[i]))) << i;
    EXPECT_NEAR(gm[i], m.m[i], 1e-6f * (1 + std::fabs(m.m[i]))) << i;
  }
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
  EXPECT_TRUE(glIsEnabled(GL_LIGHT1));
  float luz[4];
  glGetLightfv(GL_LIGHT1, GL_POSITION, luz);
  EXPECT_EQ(luz[3], 1.0f); // at the eye in perspective
  // One eye: the offset is applied once.
  c.setCurrentEye(1);
  c.setTc(0.25f);
  c.apply();
  glGetFloatv(GL_MODELVIEW_MATRIX, gm);
  const ScnMatrix4 olho = c.getModelviewMatrix();
  EXPECT_NEAR(gm[12], olho.m[12], 1e-5f);
  EXPECT_NEAR(gm[12] - m.m[12], -0.25f, 1e-5f);
  c.setOrtho(true);
  c.apply();
  glGetLightfv(GL_LIGHT1, GL_POSITION, luz);
  EXPECT_EQ(luz[3], 0.0f); // a direction in orthographic projection
}

} // namespace
