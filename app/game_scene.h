// The scene base classes. Every scene exists once for the whole run; the
// frame loop calls Start when a scene is entered (only the battle needs it)
// and Update once a frame while the scene is current.
#pragma once

class CGameObject {
 public:
  virtual ~CGameObject() = default;
};

class CGameScene : public CGameObject {
 public:
  virtual void Start() {}
  virtual void Update() {}
};
