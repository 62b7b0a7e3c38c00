// UpgradesData: the five purchase flags of one tower kind's upgrades, kept as that kind's
// upgrade record, e.g. {"up1":false,"up2":true,"up3":false,"up4":false,"up5":false,"towerType":1}
// under "wizardUpgrades". It loads the record when it is created, so the shop finds the flags.
#pragma once

#include <string>

#include "engine/core/component.h"

namespace gk {

class UpgradesData : public Component {
  GK_COMPONENT(UpgradesData)

  enum class Type { Archer = 0, Wizard = 1, Mortar = 2, Sorcerer = 3 };
  friend constexpr int EnumCount(Type) { return 4; }

  bool up1 = false;  // upgrade 1 of this kind bought
  bool up2 = false;
  bool up3 = false;
  bool up4 = false;
  bool up5 = false;
  Type towerType = Type::Archer;  // chooses the key

  void Reflect(FieldVisitor& v) override;
  void Awake() override;

  // The key of a kind's record; nullptr outside the four kinds.
  [[nodiscard]] static const char* KeyFor(Type type);

  // Reads the kind's record into the flags (a missing record keeps them).
  void Load();
  // Load, unless it ran already (the shop's badge may ask before the shop is first opened).
  void LoadOnce();
  // Writes the kind's record.
  void Save();
  // The flag numbered i (1 to 5); false for any other i.
  [[nodiscard]] bool IsUp(int i) const;
  void Up1Buy();
  void Up2Buy();
  void Up3Buy();
  void Up4Buy();
  void Up5Buy();

  // The record text last read or written.
  [[nodiscard]] const std::string& recordText() const { return data_; }

 private:
  std::string data_;  // the record last read from or written to the store; never serialised
  bool loaded_ = false;  // Load has run
};

}  // namespace gk
