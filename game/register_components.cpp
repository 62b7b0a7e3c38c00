// One line per game component, sorted by folder, then by name.
#include "game/register_components.h"

#include "engine/audio/register_audio_components.h"
#include "engine/core/context.h"
#include "engine/physics/register_physics_components.h"
#include "engine/render/register_render_components.h"
#include "engine/ui/ui_components.h"
#include "game/battlefield/graph_builder.h"
#include "game/battlefield/main_tower.h"
#include "game/battlefield/obstacle.h"
#include "game/battlefield/obstacle_controller.h"
#include "game/battlefield/path_finder.h"
#include "game/battlefield/restricted_area.h"
#include "game/battlefield/tower_builder.h"
#include "game/cameras/camera_controller.h"
#include "game/cameras/lm_camera_controller.h"
#include "game/campaign/display_settings.h"
#include "game/campaign/level_data.h"
#include "game/campaign/level_manager.h"
#include "game/campaign/level_stars_ui.h"
#include "game/campaign/levels_controller.h"
#include "game/campaign/lm_ui_controller.h"
#include "game/campaign/main_menu_manager.h"
#include "game/campaign/menu_button.h"
#include "game/campaign/upgrade_purchasing.h"
#include "game/campaign/upgrades_data.h"
#include "game/campaign/variant_offer.h"
#include "game/campaign/volume_settings.h"
#include "game/enemies/buff_panel.h"
#include "game/enemies/buff_ui.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_panel.h"
#include "game/enemies/enemy_card.h"
#include "game/enemies/panel_crowd.h"
#include "game/enemies/hp_bar.h"
#include "game/enemies/poison.h"
#include "game/enemies/weakness.h"
#include "game/level/enemy_factory.h"
#include "game/level/game_manager.h"
#include "game/level/hud_button.h"
#include "game/level/level_variant.h"
#include "game/level/save_replay_button.h"
#include "game/level/placement_view.h"
#include "game/level/sound_cues.h"
#include "game/level/tower_button.h"
#include "game/level/tower_tooltip.h"
#include "game/level/bestiary.h"
#include "game/level/ui_controller.h"
#include "game/scenery/destroy_over_time.h"
#include "game/scenery/rise_over_time.h"
#include "game/scenery/mill_rotator.h"
#include "game/scenery/random_pitcher.h"
#include "game/towers/archer_tower.h"
#include "game/towers/arrow.h"
#include "game/towers/bottle_potion.h"
#include "game/towers/fireball.h"
#include "game/campaign/user_levels_row.h"
#include "game/editor/editor_grid.h"
#include "game/editor/level_editor.h"
#include "game/towers/mortar_tower.h"
#include "game/towers/shell.h"
#include "game/towers/sorcerer_tower.h"
#include "game/towers/wizard_tower.h"

namespace gk {

// Fills the context's component registry, through which scene and template data can name a
// component type. RegisterAllComponents is the full entry: it hands the registry to the four
// engine groups, then calls RegisterGameComponents, which adds the game's types to the same
// registry. Both need to run before data that names these types is loaded.
void RegisterGameComponents(Context& context) {
  ComponentRegistry& r = context.components();
  // A new component needs an Add line here and its header among the includes, since the type has
  // to be declared where it is used as a template argument.
  r.Add<GraphBuilder>();
  r.Add<MainTower>();
  r.Add<Obstacle>();
  r.Add<ObstacleController>();
  r.Add<PathFinder>();
  r.Add<RestrictedArea>();
  r.Add<TowerBuilder>();
  r.Add<CameraController>();
  r.Add<LMCameraController>();
  r.Add<LevelEditor>();
  r.Add<EditorGrid>();
  r.Add<UserLevelsRow>();
  r.Add<DisplaySettings>();
  r.Add<LevelData>();
  r.Add<LevelManager>();
  r.Add<VolumeSettings>();
  r.Add<LevelStarsUI>();
  r.Add<LevelsController>();
  r.Add<LMUIController>();
  r.Add<MainMenuManager>();
  r.Add<MenuButton>();
  r.Add<UpgradePurchasing>();
  r.Add<UpgradesData>();
  r.Add<VariantOffer>();
  r.Add<BuffPanel>();
  r.Add<BuffUI>();
  r.Add<Enemy>();
  r.Add<EnemyPanel>();
  r.Add<EnemyCard>();
  r.Add<PanelCrowd>();
  r.Add<HPBar>();
  r.Add<Poison>();
  r.Add<Weakness>();
  r.Add<EnemyFactory>();
  r.Add<GameManager>();
  r.Add<HudButton>();
  r.Add<LevelVariant>();
  r.Add<SaveReplayButton>();
  r.Add<PlacementView>();
  r.Add<SoundCues>();
  r.Add<TowerButton>();
  r.Add<TowerTooltip>();
  r.Add<Bestiary>();
  r.Add<UIController>();
  // DestroyOverTime hands its lifetime to one delayed call in Start, while RiseOverTime scales its
  // speed by each frame's time. Together, a speed of 2 and a lifetime of 0.5 seconds lift an
  // object about 1 unit before it goes.
  r.Add<DestroyOverTime>();
  r.Add<RiseOverTime>();
  // MillRotator does not multiply by the step's time: at speed 2, fifty physics steps turn the
  // sails 100 degrees, so a change of the physics rate changes how fast they turn.
  r.Add<MillRotator>();
  // With both bounds at their default of 1 the pitcher still writes to its source, replacing the
  // pitch set there with 1.
  r.Add<RandomPitcher>();
  r.Add<ArcherTower>();
  // The shot kinds are registered one by one, but not their base Projectile: it leaves Movement
  // and ApplyDamage pure virtual, so no object of that exact type can exist.
  r.Add<Arrow>();
  r.Add<BottlePotion>();
  r.Add<Fireball>();
  r.Add<MortarTower>();
  r.Add<Shell>();
  r.Add<SorcererTower>();
  r.Add<WizardTower>();
}

// The game's types are already included here, so a caller that also calls RegisterGameComponents
// would add each of them twice.
void RegisterAllComponents(Context& context) {
  RegisterRenderComponents(context.components());
  RegisterUiComponents(context.components());
  RegisterAudioComponents(context.components());
  RegisterPhysicsComponents(context.components());
  RegisterGameComponents(context);
}

}  // namespace gk
