// Material: instance copies.
#include "engine/render/material.h"

namespace gk {

Material Material::MakeInstance() const {
  Material copy = *this;
  copy.name_ = (source_ ? source_->name_ : name_) + " (Instance)";
  // Copying a copy links to the same shared material, so source() needs one step.
  copy.source_ = source_ ? source_ : this;
  return copy;
}

}  // namespace gk
