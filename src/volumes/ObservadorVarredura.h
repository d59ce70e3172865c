// What a caller may see of a SEG-Y geometry scan that runs on its own thread (SegY3D's stepped
// form). The program passes none; tests hold the scan with it, as a large file or a slow disk
// would, until the user's answer they are after has been given.
#ifndef OBSERVADORVARREDURA_H
#define OBSERVADORVARREDURA_H

class ObservadorVarredura {
public:
  virtual ~ObservadorVarredura() = default;
  // On the scan's own thread, before it reads anything.
  virtual void antesDaVarredura() = 0;
};

#endif
