// Vectors, planes, 4x4 matrices and frusta: the builders against Mesa's own matrix calls, the
// inverse, point transforms, plane intersections and frustum corners against numpy, and the
// small cases worth knowing by heart.
#include "ContextoGL.h"
#include "ApoioPython.h"

#include "ScnFrustum.h"
#include "ScnLabel.h"
#include "ScnMatrix4.h"
#include "ScnPlane.h"
#include "ScnQuaternion.h"
#include "ScnVec3.h"

#include <GL/glut.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

namespace {

// The tolerance is absolute near zero and relative for large elements: with 2e-5, an expected 0
// may be off by 2e-5 and an expected 100 by about 2e-3. A tolerance of 0 demands equal values,
// with 0 and -0 counting as equal.
void esperaMatriz(const ScnMatrix4& a, const float* b, float tolerancia, const std::string& onde)
{
  for (int i = 0; i < 16; ++i)
    EXPECT_NEAR(a.m[i], b[i], tolerancia * (1.0f + std::fabs(b[i]))) << onde << ", element " << i;
}

// Unlike esperaMatriz, the tolerance here is absolute whatever the size of the components, so
// callers widen it themselves when values or rounding grow.
void esperaVetor(const ScnVec3& v, float x, float y, float z, float tol, const std::string& onde = "")
{
  EXPECT_NEAR(v.x, x, tol) << onde;
  EXPECT_NEAR(v.y, y, tol) << onde;
  EXPECT_NEAR(v.z, z, tol) << onde;
}

// Each builder of ScnMatrix4 and the OpenGL call it stands for, applied to the same starting
// matrix, give the same result.
using Contexto = ContextoGL;

TEST_F(Contexto, ConstrutoresIguaisAosDoOpenGL)
{
  struct Caso {
    const char* nome;
    // Both functions must multiply their operation into the matrix they are given, not replace it:
    // nosso gets a copy of the starting matrix, gl works on the current model-view.
    std::function<void(ScnMatrix4&)> nosso;
    std::function<void()> gl;
  };
  // The up vector is neither of unit length nor perpendicular to the view, so lookAt has to
  // normalise and straighten it as gluLookAt does.
  const ScnVec3 olho(1.5f, -2.0f, 7.0f), alvo(0.2f, 0.3f, -1.0f), cima(0.1f, 1.0f, 0.2f);
  const Caso casos[] = {
    {"rotate", [](ScnMatrix4& m) { m.rotate(37.5f, 0.3f, -1.0f, 2.0f); }, [] { glRotatef(37.5f, 0.3f, -1.0f, 2.0f); }},
    {"rotate about x", [](ScnMatrix4& m) { m.rotate(-120.0f, 1, 0, 0); }, [] { glRotatef(-120.0f, 1, 0, 0); }},
    {"translate", [](ScnMatrix4& m) { m.translate(ScnVec3(3, -4, 0.5f)); }, [] { glTranslatef(3, -4, 0.5f); }},
    {"scale", [](ScnMatrix4& m) { m.scale(2, 0.5f, -3); }, [] { glScalef(2, 0.5f, -3); }},
    {"uniform scale", [](ScnMatrix4& m) { m.scale(1.75f); }, [] { glScalef(1.75f, 1.75f, 1.75f); }},
    {"scaleAbout",
     [](ScnMatrix4& m) { m.scaleAbout(ScnVec3(2, 3, 4), ScnVec3(1, 1, 1)); },
     [] {
       // The call nearest the vertex acts first: the pivot (1, 1, 1) goes to the origin, the scale
       // happens there, and the first call brings it back. The pivot itself therefore stays where
       // it was.
       glTranslatef(1, 1, 1);
       glScalef(2, 3, 4);
       glTranslatef(-1, -1, -1);
     }},
    {"rotateAbout",
     [](ScnMatrix4& m) { m.rotateAbout(30, 0, 1, 0, 5, 0, -2); },
     [] {
       // Same order as above: the point (5, 0, -2) is moved to the origin, turned and moved back,
       // so it is the fixed point of the rotation.
       glTranslatef(5, 0, -2);
       glRotatef(30, 0, 1, 0);
       glTranslatef(-5, 0, 2);
     }},
    {"ortho", [](ScnMatrix4& m) { m.ortho(-2, 3, -1, 4, 0.5f, 20); }, [] { glOrtho(-2, 3, -1, 4, 0.5, 20); }},
    {"frustum", [](ScnMatrix4& m) { m.frustum(-1, 2, -0.5f, 1, 1, 100); }, [] { glFrustum(-1, 2, -0.5, 1, 1, 100); }},
    {"perspective", [](ScnMatrix4& m) { m.perspective(35, 1.6f, 0.3f, 500); }, [] { gluPerspective(35, 1.6, 0.3, 500); }},
    {"lookAt",
     [&](ScnMatrix4& m) { m.lookAt(olho, alvo, cima); },
     [&] { gluLookAt(olho.x, olho.y, olho.z, alvo.x, alvo.y, alvo.z, cima.x, cima.y, cima.z); }},
  };
  // Starting from a rotation and a translation rather than the identity makes the side of the
  // multiplication matter: a builder that multiplied on the left, or overwrote the matrix, would
  // not match.
  ScnMatrix4 inicio;
  inicio.makeIdentity();
  inicio.rotate(25, 1, 1, 0);
  inicio.translate(0.5f, -1, 2);
  for (const Caso& c : casos) {
    // Each case starts from a fresh copy on both sides, so rounding from one case never reaches
    // the next.
    ScnMatrix4 nossa = inicio;
    c.nosso(nossa);
    glMatrixMode(GL_MODELVIEW);
    // The array goes to OpenGL as it is, which works because ScnMatrix4 stores its elements by
    // columns. The projection builders are compared on the model-view stack too; the arithmetic is
    // the same on either stack.
    glLoadMatrixf(inicio.m);
    c.gl();
    float deles[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, deles);
    // Single precision, and degrees taken to radians by 0.01745328 rather than pi / 180.
    esperaMatriz(nossa, deles, 2e-5f, c.nome);
  }
}

TEST(ScnMatrix4, CasosConhecidos)
{
  ScnMatrix4 m;
  m.makeIdentity();
  m.rotate(90, 0, 0, 1);
  esperaVetor(m.transformPoint(1, 0, 0), 0, 1, 0, 2e-6f, "rotate 90 about z"); // 0.01745328 < pi / 180

  m.makeIdentity();
  m.rotate(60, 0, 0, 0); // a zero axis scales by cos
  // With no axis only the cosine terms on the diagonal are left: cos 60 = 0.5 turns (2, 4, 6) into
  // (1, 2, 3).
  esperaVetor(m.transformPoint(2, 4, 6), 1, 2, 3, 1e-5f, "zero axis");

  m.makeIdentity();
  m.perspective(90, 1, 1, 100);
  // Half of 90 degrees has a cotangent of 1, which fills elements 0 and 5 at aspect 1. Element 11
  // = -1 makes w equal to -z, and element 15 = 0 keeps the old w out of it.
  EXPECT_NEAR(m.m[0], 1.0f, 2e-6f);
  EXPECT_NEAR(m.m[5], 1.0f, 2e-6f);
  EXPECT_EQ(m.m[11], -1.0f);
  EXPECT_EQ(m.m[15], 0.0f);

  m.makeIdentity();
  m.ortho(-1, 1, -1, 1, -1, 1);
  // Near and far are distances along -z, so even the unit cube flips z: element 10 is -2 / (1 -
  // -1) = -1.
  const float diagonal[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
  esperaMatriz(m, diagonal, 0, "ortho");

  m.makeIdentity();
  m.lookAt(ScnVec3(0, 0, 5), ScnVec3(0, 0, 0), ScnVec3(0, 1, 0));
  // The eye already looks down -z with y up, so only the translation by -5 remains, in element 14.
  const float olhaZ[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -5, 1};
  esperaMatriz(m, olhaZ, 0, "lookAt");

  // Up along the view: s and u have no length, the rotation keeps only -f.
  m.makeIdentity();
  m.lookAt(ScnVec3(0, 0, 0), ScnVec3(0, 3, 0), ScnVec3(0, 1, 0));
  // The view direction f is (0, 1, 0). Its negative fills the third row, elements 2, 6 and 10, so
  // element 6 is -1 and the first two rows are zero.
  const float degenerado[16] = {0, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  esperaMatriz(m, degenerado, 0, "lookAt with up along the view");

  // Products on the right and on the left; transpose; the affine and vector transforms.
  ScnMatrix4 t, s;
  t.makeIdentity();
  t.translate(1, 2, 3);
  s.makeIdentity();
  s.scale(2);
  ScnMatrix4 ts = t;
  // multiply puts s on the right, so the scale acts on the point first: (1, 1, 1) becomes (2, 2,
  // 2), then (3, 4, 5).
  ts.multiply(s);
  esperaVetor(ts.transformPoint(1, 1, 1), 3, 4, 5, 0);
  ScnMatrix4 st = t;
  // premultiply puts s on the left, so the translation acts first: (1, 1, 1) becomes (2, 3, 4),
  // then (4, 6, 8).
  st.premultiply(s);
  esperaVetor(st.transformPoint(1, 1, 1), 4, 6, 8, 0);
  esperaVetor(st.transformPointAffine(ScnVec3(1, 1, 1)), 4, 6, 8, 0);
  // A vector takes the scale but not the translation, which is (2, 4, 6) in this product.
  esperaVetor(st.transformVector(ScnVec3(1, 0, 0)), 2, 0, 0, 0);
  ScnMatrix4 tt = t;
  tt.transpose();
  EXPECT_EQ(tt.m[3], 1.0f);
  EXPECT_EQ(tt.m[12], 0.0f);
  // With w = 2 the translation counts twice, x = 1 + 1 * 2 = 3, and w comes back as 2: transform4
  // does not divide by it.
  float v4[4] = {1, 1, 1, 2};
  t.transform4(v4);
  EXPECT_EQ(v4[0], 3.0f);
  EXPECT_EQ(v4[3], 2.0f);
  float w4[4] = {0, 0, 0, 1};
  t.transformTransposed4(w4); // row 3 of the translation matrix ... transposed: column 3
  EXPECT_EQ(w4[3], 1.0f);
  float p3[3] = {0, 0, 0};
  t.transformPoint(p3);
  EXPECT_EQ(p3[2], 3.0f);

  // From rows, from doubles; a quaternion of half a turn about y.
  m.fromRows(ScnVec3(1, 2, 3), ScnVec3(4, 5, 6), ScnVec3(7, 8, 9));
  // Rows are spread over column storage: the 2 of the first row lands in element 4 and the 4 of
  // the second row in element 1.
  EXPECT_EQ(m.m[4], 2.0f);
  EXPECT_EQ(m.m[1], 4.0f);
  EXPECT_EQ(m.m[15], 1.0f);
  const double d[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.5, 0, 0, 1};
  m.fromDoubles(d);
  EXPECT_EQ(m.m[12], 0.5f);
  // The scalar part comes first: cos(angle / 2) = 0 means half a turn, and the remaining (0, 1, 0)
  // is the axis.
  const float q[4] = {0, 0, 1, 0};
  // The library's constant 114.59165149857508 is a little above 360 / pi.
  EXPECT_NEAR(scnQuatAngle(q), 180.000145f, 2e-5f);
  esperaVetor(scnQuatAxis(q), 0, 1, 0, 0);
  m.makeIdentity();
  m.rotateQuat(q);
  esperaVetor(m.transformPoint(1, 0, 0), -1, 0, 0, 1e-5f, "half turn");
  m.makeIdentity();
  m.rotateQuatAbout(q, ScnVec3(1, 0, 0));
  // Seen from the pivot (1, 0, 0) the origin is at (-1, 0, 0); half a turn takes it to (1, 0, 0),
  // and adding the pivot back gives 2.
  esperaVetor(m.transformPoint(0, 0, 0), 2, 0, 0, 1e-5f, "half turn about x = 1");
}

TEST(ScnMatrix4, ImprimeLinhaALinha)
{
  testing::internal::CaptureStdout();
  ScnMatrix4::identity().print("M");
  ScnMatrix4 t = ScnMatrix4::identity();
  t.translate(2.5f, 0, 0);
  t.print();
  // Rows are printed across the column storage, so the translation in element 12 ends the first
  // row. Each number is followed by a space, the last of a line included, and without a title no
  // title line is printed.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "M\n1.000000 0.000000 0.000000 0.000000 \n0.000000 1.000000 0.000000 0.000000 \n"
            "0.000000 0.000000 1.000000 0.000000 \n0.000000 0.000000 0.000000 1.000000 \n"
            "1.000000 0.000000 0.000000 2.500000 \n0.000000 1.000000 0.000000 0.000000 \n"
            "0.000000 0.000000 1.000000 0.000000 \n0.000000 0.000000 0.000000 1.000000 \n");
}

TEST(ScnVec3, OperacoesENormalizacao)
{
  ScnVec3 a(1, 2, 3), b(4, 5, 6);
  ScnVec3 c;
  c.cross(a, b);
  esperaVetor(c, -3, 6, -3, 0);
  // Writing x before y is computed would spoil the result: y would be 3 * 4 - (-3) * 6 = 30
  // instead of 6.
  a.cross(a, b); // in place, a being one of the operands
  esperaVetor(a, -3, 6, -3, 0);
  a.set(1, 2, 3);
  EXPECT_EQ(a.dot(b), 32.0f);
  esperaVetor(ScnVec3::sum(a, b), 5, 7, 9, 0);
  esperaVetor(ScnVec3::difference(a, b), -3, -3, -3, 0);
  esperaVetor(ScnVec3::scaled(2, a), 2, 4, 6, 0);
  esperaVetor(a.negated(), -1, -2, -3, 0);
  a.add(b);
  a.subtract(ScnVec3(1, 1, 1));
  a.scaleBy(0.5f);
  // For x: (1 + 4 - 1) * 0.5 = 2.
  esperaVetor(a, 2, 3, 4, 0);
  ScnVec3 n(3, 0, 4);
  EXPECT_EQ(n.length(), 5.0f);
  n.normalize();
  esperaVetor(n, 0.6f, 0, 0.8f, 1e-7f);
  // At most 1e-7 long: left as it is.
  struct Caso {
    float x;
    bool muda;
  };
  for (const Caso& k : {Caso{1e-8f, false}, Caso{9.9e-8f, false}, Caso{2e-7f, true}}) {
    ScnVec3 v(k.x, 0, 0);
    v.normalize();
    EXPECT_EQ(v.x == 1.0f, k.muda) << k.x;
  }
}

TEST(ScnPlane, IntersecaoDistanciaENormalizacao)
{
  // A plane is a*x + b*y + c*z + d = 0, so d = -1 with normal x stands for x = 1, and the three
  // planes meet at (1, 2, 3).
  const ScnVec3 p = ScnPlane::intersect3(ScnPlane(1, 0, 0, -1), ScnPlane(0, 1, 0, -2), ScnPlane(0, 0, 1, -3));
  esperaVetor(p, 1, 2, 3, 0);
  esperaVetor(ScnPlane::intersect3(ScnPlane(1, 0, 0, -1), ScnPlane(2, 0, 0, 5), ScnPlane(0, 0, 1, -3)), 0, 0, 0, 0,
              "parallel planes");
  // The normal (0, 3, 4) is 5 long, and d is divided along with it: 10 / 5 = 2. The distance of
  // (0, 3, 4) is then 25 / 5 + 2 = 7.
  ScnPlane q(0, 3, 4, 10);
  q.normalize();
  EXPECT_FLOAT_EQ(q.d, 2.0f);
  EXPECT_FLOAT_EQ(q.distance(ScnVec3(0, 3, 4)), 7.0f);
  // A normal without length cannot be divided by, so the plane is left as it was.
  ScnPlane zero(0, 0, 0, 5);
  zero.normalize();
  EXPECT_EQ(zero.d, 5.0f);
}

TEST(ScnFrustum, IdentidadeEPerspectivaSimetrica)
{
  ScnFrustum f(ScnMatrix4::identity());
  // Plane 0 is x + 1 = 0, the left side of the cube, with its normal pointing inwards. Valid
  // indices run from 0 to 5; index 6 below answers an all-zero plane.
  const ScnPlane p0 = f.plane(0);
  EXPECT_EQ(p0.a, 1.0f);
  EXPECT_EQ(p0.d, 1.0f);
  const ScnPlane p6 = f.plane(6);
  EXPECT_TRUE(p6.a == 0 && p6.b == 0 && p6.c == 0 && p6.d == 0);
  ScnVec3 c[8];
  f.corners(c);
  // Corners come with x changing fastest, then y, then z. The numpy script further down writes its
  // corners in this same order.
  const float cubo[8][3] = {{-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {1, 1, -1},
                            {-1, -1, 1},  {1, -1, 1},  {-1, 1, 1},  {1, 1, 1}};
  for (int i = 0; i < 8; ++i)
    esperaVetor(c[i], cubo[i][0], cubo[i][1], cubo[i][2], 0, "corner " + std::to_string(i));

  ScnMatrix4 proj = ScnMatrix4::identity();
  proj.perspective(45, 1, 1, 10);
  ScnFrustum g(proj);
  EXPECT_NEAR(g.verticalAngle(), 45.0f, 1e-3f);
  EXPECT_NEAR(g.horizontalAngle(), 45.0f, 1e-3f);
  esperaVetor(g.apex(), 0, 0, 0, 1e-5f, "apex");
  EXPECT_NEAR(g.nearDistance(), 1.0f, 1e-4f);
  EXPECT_NEAR(g.farDistance(), 10.0f, 1e-3f);
  // The vector is normalised before the comparison, so only its direction is checked, not the
  // length viewDirection gives it.
  ScnVec3 dir = g.viewDirection();
  dir.normalize();
  esperaVetor(dir, 0, 0, -1, 1e-6f, "view direction");
  ScnVec3 up = g.upDirection();
  up.normalize();
  esperaVetor(up, 0, 1, 0, 1e-6f, "up");

  // Modelview then projection: the frustum of the camera moved 5 along z.
  ScnMatrix4 mv = ScnMatrix4::identity();
  mv.translate(0, 0, -5);
  // The planes are expressed in the space before the model-view, so moving the scene by -5 shows
  // up as an apex at z = 5.
  ScnFrustum h(mv, proj);
  esperaVetor(h.apex(), 0, 0, 5, 1e-4f, "moved apex");
  h.setMatrix(proj);
  esperaVetor(h.apex(), 0, 0, 0, 1e-5f);
  h.setMatrices(mv, proj);
  esperaVetor(h.apex(), 0, 0, 5, 1e-4f);

  // Two planes, so the valid indices are 0 and 1.
  ScnPlaneSet s(2);
  s.setPlane(1, 1, 2, 3, 4);
  s.setPlane(2, 9, 9, 9, 9); // outside: ignored
  s.setPlane(-1, 9, 9, 9, 9);
  EXPECT_EQ(s.getPlane(1).c, 3.0f);
  EXPECT_EQ(s.getCount(), 2);
}

TEST_F(Contexto, FrustumDoEstadoCorrente)
{
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(45, 1, 1, 10);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslatef(0, 0, -5);
  // The default constructor takes its planes from the current OpenGL matrices, so both must be set
  // before this line and a context must be current.
  ScnFrustum f;
  esperaVetor(f.apex(), 0, 0, 5, 1e-4f);
}

// numpy as the peer: random regular matrices inverted and applied to points, random planes
// intersected, frustum corners of random camera matrices.
TEST(ScnMatematicaNumpy, InversaPontosPlanosECantos)
{
  std::mt19937 gerador(1234);
  std::uniform_real_distribution<float> u(-2.0f, 2.0f);
  const std::string dir = TARN_TEST_OUTPUT;
  // An ofstream does not create missing directories, so the output directory has to exist before
  // the file is opened.
  std::system(("mkdir -p " + dir).c_str());
  const std::string entrada = dir + "/scn_numpy_entrada.txt";
  std::ofstream out(entrada);
  // Nine significant digits are enough to carry a float through text unchanged, so numpy starts
  // from the same matrices.
  out.precision(9);
  const int n = 20;
  std::vector<ScnMatrix4> ms;
  std::vector<ScnVec3> pts;
  for (int k = 0; k < n; ++k) {
    ScnMatrix4 m;
    for (float& v : m.m)
      v = u(gerador);
    for (int i = 0; i < 4; ++i)
      m.m[5 * i] += 4.0f; // diagonally dominant: regular
    ms.push_back(m);
    pts.emplace_back(u(gerador), u(gerador), u(gerador));
    for (float v : m.m)
      out << v << ' ';
    out << pts.back().x << ' ' << pts.back().y << ' ' << pts.back().z << '\n';
  }
  // Random cameras: a perspective and a rotation and translation.
  std::vector<ScnMatrix4> cams;
  for (int k = 0; k < n; ++k) {
    ScnMatrix4 p = ScnMatrix4::identity();
    // With u in [-2, 2) the angle runs from 20 to 80 degrees and the aspect from 0.5 to 2.5. The
    // axis of the rotation below has z = 1, so it cannot be of zero length.
    p.perspective(20 + 60 * (u(gerador) + 2) / 4, 0.5f + (u(gerador) + 2) / 2, 0.5f, 50);
    ScnMatrix4 mv = ScnMatrix4::identity();
    mv.rotate(90 * u(gerador), u(gerador), u(gerador), 1);
    mv.translate(u(gerador), u(gerador), u(gerador));
    ScnMatrix4 c = p;
    c.multiply(mv);
    cams.push_back(c);
    for (float v : c.m)
      out << v << ' ';
    out << '\n';
  }
  // Closing flushes the buffer; otherwise the script could read a file without its last lines.
  out.close();
  // The first n input lines hold 16 matrix elements and a point, the rest a camera matrix. For
  // each of the former the script writes the inverse, the point and the intersection, then come 8
  // corners per camera. The reading loops below must consume the numbers in exactly this order.
  const char* script = R"(
import sys, numpy as np
linhas = [list(map(float, l.split())) for l in open(sys.argv[1])]
n = int(sys.argv[2])
with open(sys.argv[3], 'w') as out:
    for l in linhas[:n]:
        m = np.array(l[:16]).reshape(4, 4).T    # column-major storage
        inv = np.linalg.inv(m)
        out.write(' '.join('%.9g' % v for v in inv.T.flatten()) + '\n')
        p = m @ np.array(l[16:19] + [1.0])
        out.write(' '.join('%.9g' % v for v in p[:3] / p[3]) + '\n')
        # three planes: the rows of m's upper part with the fourth column as d
        a = m[:3, :3]; d = m[:3, 3]
        out.write(' '.join('%.9g' % v for v in np.linalg.solve(a, -d)) + '\n')
    for l in linhas[n:]:
        m = np.array(l).reshape(4, 4).T
        inv = np.linalg.inv(m)
        for z in (-1, 1):
            for y in (-1, 1):
                for x in (-1, 1):
                    q = inv @ np.array([x, y, z, 1.0])
                    out.write(' '.join('%.9g' % v for v in q[:3] / q[3]) + ' ')
        out.write('\n')
)";
  const std::string saida = dir + "/scn_numpy_saida.txt";
  ASSERT_TRUE(executaPython(dir + "/scn_numpy.py", script, entrada + " " + std::to_string(n) + " " + saida));
  std::ifstream in(saida);
  // Same mixed tolerance as esperaMatriz: with rel = 2e-3, an expected 50 may be off by about 0.1.
  auto perto = [](float a, double b, double rel) { return std::fabs(a - b) <= rel * (1.0 + std::fabs(b)); };
  for (int k = 0; k < n; ++k) {
    ScnMatrix4 inv;
    ms[k].inverse(inv);
    for (int i = 0; i < 16; ++i) {
      double v;
      in >> v;
      EXPECT_TRUE(perto(inv.m[i], v, 1e-5)) << "inverse " << k << " element " << i << ": " << inv.m[i] << " vs " << v;
    }
    ScnMatrix4 copia = ms[k];
    // Inverting in place has to give exactly what inverse wrote to a separate matrix, hence no
    // tolerance.
    copia.invert();
    for (int i = 0; i < 16; ++i)
      EXPECT_EQ(copia.m[i], inv.m[i]);
    // These matrices have a random bottom row, so w is not 1 and the comparison covers the
    // division by w, which the script does too.
    const ScnVec3 p = ms[k].transformPoint(pts[k]);
    double x, y, z;
    in >> x >> y >> z;
    EXPECT_TRUE(perto(p.x, x, 1e-4) && perto(p.y, y, 1e-4) && perto(p.z, z, 1e-4)) << "point " << k;
    const float* m = ms[k].m;
    // Each plane is one row of the matrix, read across the column storage: elements 0, 4 and 8 are
    // the normal and 12 is d, matching a and d in the script.
    const ScnVec3 q = ScnPlane::intersect3(ScnPlane(m[0], m[4], m[8], m[12]), ScnPlane(m[1], m[5], m[9], m[13]),
                                           ScnPlane(m[2], m[6], m[10], m[14]));
    in >> x >> y >> z;
    EXPECT_TRUE(perto(q.x, x, 1e-4) && perto(q.y, y, 1e-4) && perto(q.z, z, 1e-4)) << "planes " << k;
  }
  for (int k = 0; k < n; ++k) {
    ScnVec3 c[8];
    ScnFrustum(cams[k]).corners(c);
    for (int i = 0; i < 8; ++i) {
      double x, y, z;
      in >> x >> y >> z;
      // Far corners lie 50 away: single-precision planes leave a relative error near 1e-4.
      EXPECT_TRUE(perto(c[i].x, x, 2e-3) && perto(c[i].y, y, 2e-3) && perto(c[i].z, z, 2e-3))
        << "camera " << k << " corner " << i << ": " << c[i].x << " " << c[i].y << " " << c[i].z << " vs " << x << " "
        << y << " " << z;
    }
  }
}

TEST(ScnLabel, CorFonteEPosicao)
{
  ScnLabel l(0.1f, 0.2f, 0.3f);
  unsigned char r, g, b;
  l.getColor(&r, &g, &b);
  // Three bytes add up to 765 only when each is 255, so the default colour is white.
  EXPECT_EQ(r + g + b, 3 * 255);
  EXPECT_EQ(l.getFont(), GLUT_BITMAP_HELVETICA_10);
  EXPECT_TRUE(l.isScreenSpace());
  l.setColor(0.5f, 1.0f, 0.0f);
  l.getColor(&r, &g, &b);
  // 0.5 * 255 = 127.5 is cut down to 127, not rounded up.
  EXPECT_EQ(r, 127);
  EXPECT_EQ(g, 255);
  EXPECT_EQ(b, 0);
  l.setFont(GLUT_BITMAP_9_BY_15);
  EXPECT_EQ(l.getFont(), GLUT_BITMAP_9_BY_15);
}

// A label drawn in screen space lights pixels near its position in its colour, and leaves
// both matrices and the enables as they were.
TEST_F(Contexto, RotuloDesenhaNoEspacoDaTela)
{
  // glutInit may change the argument count and list, so it gets writable local ones. It has to run
  // before GLUT's bitmap fonts are used.
  int argc = 1;
  char nome[] = "teste";
  char* argv[] = {nome, nullptr};
  glutInit(&argc, argv);
  // Switched on so that a label which disabled the depth test and did not restore it would be
  // noticed below.
  glEnable(GL_DEPTH_TEST);
  float antes[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, antes);
  ScnLabel l(-0.5f, 0.0f, 0.0f);
  l.setColor(1, 1, 0);
  l.setFont(GLUT_BITMAP_HELVETICA_18);
  l.drawf("%s %d", "ABC", 12345);
  float depois[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, depois);
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(antes[i], depois[i]);
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  const std::vector<unsigned char> rgb = le("scn_rotulo.png");
  // Yellow pixels only right of and about the label's start (x = 100, y = 150 of 400 x 300).
  int amarelos = 0, fora = 0;
  for (int y = 0; y < A; ++y)
    for (int x = 0; x < L; ++x) {
      const unsigned char* p = &rgb[(y * L + x) * 3];
      if (p[0] == 255 && p[1] == 255 && p[2] == 0) {
        ++amarelos;
        // The margin allows 5 rows below the baseline at 150 and 25 above it for the height of the
        // letters.
        if (x < 100 || y < 145 || y > 175)
          ++fora;
      }
    }
  // Without a minimum, a picture with no text at all would pass the check for stray pixels.
  EXPECT_GT(amarelos, 50);
  EXPECT_EQ(fora, 0);
}

} // namespace
