/*
 * Ties C++ types to the text names by which the type registry knows them, for the device, file,
 * demo and preference classes of this module. The names are written out by hand, with dots for
 * namespaces and a plus sign for a nested type, so renaming a C++ class leaves its registered name
 * unchanged.
 */
#include "Ovaro/File/Register.h"

#include "Ovaro/File/Device.h"
#include "Ovaro/File/File.h"
#include "Ovaro/File/FileDelegate.h"
#include "Ovaro/File/FileDemo.h"
#include "Ovaro/File/PlayerPrefs.h"
#include "Ovaro/File/PlayerPrefsDemo.h"
#include "engine/codec/Describe.h"
#include "engine/meta/Meta.h"

namespace ovaro_file {
void registerTypes() {
  using engine::meta::registerType;
  registerType<Ovaro::Device>("Ovaro.Device");
  registerType<Ovaro::FileDelegate>("Ovaro.FileDelegate");
  registerType<FileDemo>("FileDemo");
  registerType<FileDemo::Data>("FileDemo+Data");
  registerType<PlayerPrefsDemo>("PlayerPrefsDemo");
  // A file-backed record's save file is named after its full type name, so changing such a string
  // makes the record look for a different file.
  registerType<Ovaro::PlayerPrefs>("Ovaro.PlayerPrefs");
  registerType<Ovaro::PrefsType::IntPrefs>("Ovaro.PrefsType.IntPrefs");
  registerType<Ovaro::PrefsType::StringPrefs>("Ovaro.PrefsType.StringPrefs");
  registerType<Ovaro::PrefsType::FloatPrefs>("Ovaro.PrefsType.FloatPrefs");
  registerType<Ovaro::PrefsType::BoolPrefs>("Ovaro.PrefsType.BoolPrefs");
  registerType<Ovaro::PrefsType::QuaternionPrefs>("Ovaro.PrefsType.QuaternionPrefs");
  registerType<Ovaro::PrefsType::Vector2Prefs>("Ovaro.PrefsType.Vector2Prefs");
  registerType<Ovaro::PrefsType::Vector3Prefs>("Ovaro.PrefsType.Vector3Prefs");
  registerType<Ovaro::PrefsType::SpritePrefs>("Ovaro.PrefsType.SpritePrefs");
  registerType<Ovaro::PrefsType::ColorPrefs>("Ovaro.PrefsType.ColorPrefs");
  registerType<Ovaro::PrefsType::Color32Prefs>("Ovaro.PrefsType.Color32Prefs");
  registerType<Ovaro::PrefsType::MaterialPrefs>("Ovaro.PrefsType.MaterialPrefs");
}
}  // namespace ovaro_file
