// What the transfer-function editors ask of the project window that owns them: the choice of one
// of the open project's volumes, and whether a volume chosen earlier is still among them (it may
// have been removed, or the project closed, since). An editor whose owner does not offer these
// chooses no volume.
#ifndef SERVICOS_EDITOR_LUT_H
#define SERVICOS_EDITOR_LUT_H

class VolumeUChar;

class ServicosEditorLut {
public:
  virtual ~ServicosEditorLut() = default;

  // The list dialog "Volume" over the project's volumes: the chosen one, or null (cancelled, no
  // project, no volume).
  virtual VolumeUChar* escolheVolume() = 0;
  // The volume is one of the open project's volumes.
  virtual bool contemVolume(const VolumeUChar* volume) = 0;
};

#endif
