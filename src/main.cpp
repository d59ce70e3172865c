// Program entry of Tarn.
#include <cstdio>

int main()
{
  std::printf("Tarn: controle de qualidade de dados sismicos 3D (the program window is not built yet).\n");
  return 0;
}
