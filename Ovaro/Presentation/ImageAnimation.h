#pragma once
// Shows the frames of a flip-book on the UI image of the same object.
#include "Ovaro/Presentation/SimpleAnimation.h"
#include "engine/ui/Image.h"

namespace Ovaro {

class ImageAnimation : public SimpleAnimation {
 public:
  ImageAnimation() { playOnEnable = true; }

  /// The UI image on this object, looked up on first read and kept once found.
  engine::ui::Image* Image();

  static void describe(engine::meta::TypeBuilder<ImageAnimation>& t);

 protected:
  void OnFrameChange() override;

 private:
  engine::Ref<engine::ui::Image> image_;
};

}  // namespace Ovaro
