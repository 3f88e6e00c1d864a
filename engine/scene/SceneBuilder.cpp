/*
 * Turns scene JSON into object trees, and live trees back into JSON. Parsing flattens the nested
 * descriptions, with templates merged in, into entries_. One pass over that list makes the objects
 * and components and fills ids_; a second sets the component fields, whose references are looked
 * up there. buildAll() runs both passes in one go, while beginBuild() and buildSome() spread them
 * over many calls. A failure in either pass goes through abort(), which releases what was made.
 */
#include "engine/scene/SceneBuilder.h"

#include <fstream>
#include <sstream>

#include "engine/codec/Describe.h"
#include "engine/core/Asset.h"
#include "engine/core/JsonFile.h"
#include "engine/core/World.h"
#include "engine/meta/Meta.h"
#include "engine/scene/Template.h"

namespace engine {

namespace {
constexpr int kMaxDepth = 64;  // deeper trees are bad data, not a reason to exhaust the stack

// Parsing refuses a key that is not listed here, so a key newly handled in create() has to be
// added too.
const std::vector<std::string>& objectKeys() {
  static const std::vector<std::string> keys = {"id",       "name",  "active", "tag",      "layer",      "position",
                                                "rotation", "euler", "scale",  "template", "components", "children"};
  return keys;
}
}  // namespace

class SceneBuilder::Context final : public meta::ReadContext {
 public:
  Context(const SceneBuilder& b, std::string scope) : builder_(b), scope_(std::move(scope)) {}
  // Takes either a "live" pair of unsigned numbers, looked up among the objects that exist now, or
  // a "ref" id of this build. A "live" value of another shape falls through to the second check.
  Object* resolve(const Json& ref) override {
    if (ref.is_object() && ref.contains("live")) {
      const Json& l = ref["live"];
      if (l.is_array() && l.size() == 2 && l[0].is_number_unsigned() && l[1].is_number_unsigned()) {
        Object* o = detail::lookup({l[0].get<uint32_t>(), l[1].get<uint32_t>()});
        if (!o) fail("the referenced object no longer exists");
        return o;
      }
    }
    if (!ref.is_object() || !ref.contains("ref") || !ref["ref"].is_string())
      fail("expected a reference {\"ref\": \"id\"} or null");
    std::string id = ref["ref"].get<std::string>();
    auto& ids = builder_.ids_;
    // The entry's own scope is tried before the bare id: with scope "a/b/", id "x" is sought as
    // "a/b/x" and then as "x", never as "a/x".
    if (auto it = ids.find(scope_ + id); it != ids.end()) return it->second;
    if (auto it = ids.find(id); it != ids.end()) return it->second;
    fail("dangling reference to '" + id + "'");
  }

 private:
  const SceneBuilder& builder_;
  std::string scope_;
};

SceneBuilder::SceneBuilder(World& world, std::string file) : world_(world), file_(std::move(file)) {}

SceneBuilder::~SceneBuilder() {
  // A builder dropped before it finished (a failed or abandoned background load) releases its work.
  if (scene_ || (!roots_.empty() && created_ < entries_.size())) abort();
}

void SceneBuilder::fail(const std::string& object, const std::string& field, const std::string& message) const {
  throw DataError(file_, object, field, message);
}

void SceneBuilder::parseFile(const std::string& relativePath) {
  std::filesystem::path path;
  try {
    path = Assets::resolve(relativePath);
  } catch (const std::exception& e) {
    fail("", "", e.what());
  }
  Json j = readJsonFile(path, file_);
  if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array())
    fail("", "", "a scene file holds {\"objects\": [...]}");
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "objects" && it.key() != "name" && it.key() != "comment") fail("", it.key(), "unknown scene key");
  parse(j["objects"]);
}

void SceneBuilder::parse(const Json& objects) {
  if (!objects.is_array()) fail("", "", "expected an array of objects");
  for (const Json& o : objects) flatten(o, -1, "", 0);
}

// Appends the object and then, by recursion, its children. A parent therefore has a lower index
// than its children, and create() finds it already made.
void SceneBuilder::flatten(const Json& descIn, int parent, const std::string& scope, int depth) {
  if (depth > kMaxDepth) fail("", "", "objects nested too deeply");
  if (!descIn.is_object())
    fail("", "", std::string("an object description must be a JSON object, found ") + descIn.type_name());
  Json desc = descIn;
  // The label names the object in errors and becomes its name when none is given: the name, else
  // the id, else the position, so a nameless third entry is "#2". It is taken before the template
  // is merged in.
  std::string label = desc.contains("name") && desc["name"].is_string() ? desc["name"].get<std::string>()
                      : desc.contains("id") && desc["id"].is_string()   ? desc["id"].get<std::string>()
                                                                        : "#" + std::to_string(entries_.size());
  for (auto it = desc.begin(); it != desc.end(); ++it)
    if (std::find(objectKeys().begin(), objectKeys().end(), it.key()) == objectKeys().end())
      fail(label, it.key(), "unknown object key");

  // Stays the outer scope unless a template is used: a top-level instance with id "n1" gives its
  // children the scope "n1/", so a child's id "head" is registered as "n1/head".
  std::string innerScope = scope;
  if (desc.contains("template")) {
    if (!desc["template"].is_string()) fail(label, "template", "expected a template path");
    std::shared_ptr<Template> t;
    try {
      t = Assets::load<Template>(desc["template"].get<std::string>());
    } catch (const std::exception& e) {
      // A template's own error names the template; the scene and the object that asked for it are
      // what a reader needs to find the reference.
      fail(label, "template", e.what());
    }
    Json base = t->object();
    // The instance's own keys win; its components and children come after the template's.
    for (auto it = desc.begin(); it != desc.end(); ++it) {
      if (it.key() == "template") continue;
      if ((it.key() == "components" || it.key() == "children") && base.contains(it.key())) {
        if (!it.value().is_array()) fail(label, it.key(), "expected an array");
        for (const Json& x : it.value()) base[it.key()].push_back(x);
      } else {
        base[it.key()] = it.value();
      }
    }
    // Ids inside a template are local to each of its instances.
    innerScope = scope + (desc.contains("id") && desc["id"].is_string() ? desc["id"].get<std::string>() : label) + "/";
    desc = std::move(base);
    if (desc.contains("id") && descIn.contains("id")) desc["id"] = descIn["id"];
  }

  Entry e;
  e.parent = parent;
  e.scope = scope;
  // The instance's fields come from the template too, so they see the ids of its own children.
  e.refScope = innerScope;
  e.label = label;
  // Children keep the parent's index, not a pointer, because entries_ may move its elements as it
  // grows.
  int index = static_cast<int>(entries_.size());
  Json children = desc.contains("children") ? desc["children"] : Json::array();
  if (!children.is_array()) fail(label, "children", "expected an array");
  desc.erase("children");
  e.desc = std::move(desc);
  entries_.push_back(std::move(e));
  // Template children use the instance scope; the instance itself keeps the outer one.
  for (const Json& c : children) flatten(c, index, innerScope, depth + 1);
}

void SceneBuilder::create(Entry& e, Scene& target, Transform* parent) {
  const Json& d = e.desc;
  auto str = [&](const char* key, std::string def) {
    if (!d.contains(key)) return def;
    if (!d[key].is_string()) fail(e.label, key, "expected a string");
    return d[key].get<std::string>();
  };
  Transform* p = e.parent >= 0 ? &entries_[static_cast<size_t>(e.parent)].object->transform() : parent;
  SceneObject& o = world_.newObject(str("name", e.label), target, p, true);
  e.object = &o;
  // Recorded at once, because the checks below may throw and abort() finds its work through
  // roots_.
  if (e.parent < 0) roots_.push_back(&o);
  if (d.contains("id")) {
    std::string id = e.scope + str("id", "");
    if (!ids_.emplace(id, &o).second) fail(e.label, "id", "duplicate id '" + id + "'");
  }
  // Carries the file, object and field names; ctx.field is updated before each read so that an
  // error can name the right field.
  Context ctx(*this, e.refScope);
  ctx.file = file_;
  ctx.object = e.label;
  if (d.contains("active")) {
    ctx.field = "active";
    bool a = true;
    meta::Codec<bool>::read(a, d["active"], ctx);
    // Set on the field itself, as are the transform values below, not through a setter: nothing
    // has woken at this point.
    o.activeFlag_ = a;
  }
  o.tag_ = str("tag", "Untagged");
  if (d.contains("layer")) {
    ctx.field = "layer";
    meta::Codec<int>::read(o.layer_, d["layer"], ctx);
  }
  Transform& t = o.transform();
  if (d.contains("position")) {
    ctx.field = "position";
    meta::Codec<Vector3>::read(t.localPosition_, d["position"], ctx);
  }
  // If both are given, "rotation" wins and "euler" is not even read.
  if (d.contains("rotation")) {
    ctx.field = "rotation";
    meta::Codec<Quaternion>::read(t.localRotation_, d["rotation"], ctx);
  } else if (d.contains("euler")) {
    ctx.field = "euler";
    Vector3 euler;
    meta::Codec<Vector3>::read(euler, d["euler"], ctx);
    t.localRotation_ = Quaternion::fromEulerDegrees(euler);
  }
  if (d.contains("scale")) {
    ctx.field = "scale";
    meta::Codec<Vector3>::read(t.localScale_, d["scale"], ctx);
  }
  if (!d.contains("components")) return;
  if (!d["components"].is_array()) fail(e.label, "components", "expected an array");
  size_t i = 0;
  for (const Json& cd : d["components"]) {
    std::string where = "components[" + std::to_string(i++) + "]";
    if (!cd.is_object() || !cd.contains("type") || !cd["type"].is_string())
      fail(e.label, where, "a component is {\"type\": \"Name\", \"fields\": {...}}");
    for (auto it = cd.begin(); it != cd.end(); ++it)
      if (it.key() != "type" && it.key() != "id" && it.key() != "enabled" && it.key() != "fields")
        fail(e.label, where + "." + it.key(), "unknown component key");
    std::string typeName = cd["type"].get<std::string>();
    const meta::TypeInfo* type = meta::findType(typeName);
    if (!type || !type->factory) fail(e.label, where, "unknown component type '" + typeName + "'");
    Component* c = nullptr;
    // The object already has its transform, so this entry stands for the existing one instead of
    // adding a second.
    if (typeName == "Transform") {
      c = &o.transform();
    } else {
      try {
        c = &o.add(*type);
      } catch (const std::exception& ex) {
        fail(e.label, where, ex.what());
      }
    }
    // One pointer for each description, in the same order: readFields() pairs the two by index.
    e.components.push_back(c);
    if (cd.contains("enabled")) {
      ctx.field = where + ".enabled";
      bool en = true;
      meta::Codec<bool>::read(en, cd["enabled"], ctx);
      c->enabled_ = en;
    }
    if (cd.contains("id")) {
      if (!cd["id"].is_string()) fail(e.label, where + ".id", "expected a string");
      std::string id = e.scope + cd["id"].get<std::string>();
      if (!ids_.emplace(id, c).second) fail(e.label, where + ".id", "duplicate id '" + id + "'");
    }
  }
}

// Must not start until create() has run for the whole list: ids_ would lack the later objects, and
// a forward reference would be reported as dangling.
void SceneBuilder::readFields(Entry& e) {
  if (!e.desc.contains("components")) return;
  size_t i = 0;
  for (const Json& cd : e.desc["components"]) {
    Component* c = e.components[i];
    ++i;
    if (!cd.contains("fields")) continue;
    const meta::TypeInfo* type = meta::typeOfObject(*c);
    Context ctx(*this, e.refScope);
    ctx.file = file_;
    ctx.object = e.label;
    ctx.field = cd["type"].get<std::string>();
    meta::readMembers(*type, type->fromObject(c), cd["fields"], ctx);
  }
}

// The caller gets the full set of roots or an exception with everything released. Waking the
// objects is left to the caller.
std::vector<SceneObject*> SceneBuilder::buildAll(Scene& target, Transform* parent) {
  parent_ = parent;
  try {
    for (Entry& e : entries_) create(e, target, parent);
    created_ = entries_.size();
    for (Entry& e : entries_) readFields(e);
    read_ = entries_.size();
  } catch (...) {
    abort();
    throw;
  }
  return roots_;
}

void SceneBuilder::beginBuild(std::unique_ptr<Scene> scene) { scene_ = std::move(scene); }

// A create and a read count as one step each, so an object costs two. With 20 entries and a budget
// of 32, the first call makes all 20 and reads 12, and the second reads the last 8. beginBuild()
// must come first, since create() is handed *scene_.
void SceneBuilder::buildSome(size_t objects) {
  size_t n = objects;
  try {
    while (n > 0 && created_ < entries_.size()) {
      create(entries_[created_++], *scene_, nullptr);
      --n;
    }
    while (n > 0 && created_ == entries_.size() && read_ < entries_.size()) {
      readFields(entries_[read_++]);
      --n;
    }
  } catch (...) {
    abort();
    throw;
  }
}

bool SceneBuilder::finished() const { return created_ == entries_.size() && read_ == entries_.size(); }

// Both passes count equally: 10 entries all created with 5 read give 15 / 20 = 0.75. An empty list
// counts as complete, which also avoids dividing by zero.
float SceneBuilder::fractionBuilt() const {
  if (entries_.empty()) return 1;
  return static_cast<float>(created_ + read_) / static_cast<float>(2 * entries_.size());
}

// Undoes a partial build and leaves the builder empty, with both counters at 0, so the destructor
// finds nothing more to release.
void SceneBuilder::abort() {
  // Nothing here has woken: release without lifecycle steps.
  for (SceneObject* r : roots_) {
    // A root built under a parent is taken off that parent's list by hand; otherwise the list
    // would keep a pointer to a released object.
    if (Transform* p = r->transform().parent_) {
      auto& siblings = p->children_;
      siblings.erase(std::remove(siblings.begin(), siblings.end(), &r->transform()), siblings.end());
      r->transform().parent_ = nullptr;
    } else {
      world_.detachRoot(*r);
    }
    world_.releaseObject(*r);
  }
  roots_.clear();
  entries_.clear();
  ids_.clear();
  scene_.reset();
  created_ = read_ = 0;
}

// ---- describing live objects -------------------------------------------------------------------

namespace {
class DescribeContext final : public meta::WriteContext {
 public:
  std::unordered_map<const Object*, std::string> ids;
  // A target inside the described tree is written as the id assignIds() gave it; one outside is
  // left to the base class.
  Json reference(const Object* o) override {
    if (!o) return nullptr;
    if (auto it = ids.find(o); it != ids.end()) return Json{{"ref", it->second}};
    return meta::WriteContext::reference(o);
  }
};

// Numbers the whole tree before any of it is written, so a reference can name an object described
// later. The number is the map's size at that moment: a root with 2 components takes "#0", "#0.0"
// and "#0.1", and its first child is "#3".
void assignIds(const SceneObject& o, DescribeContext& ctx) {
  std::string id = "#" + std::to_string(ctx.ids.size());
  ctx.ids[&o] = id;
  size_t i = 0;
  for (const auto& c : o.components()) ctx.ids[c.get()] = id + "." + std::to_string(i++);
  for (Transform* t : o.transform().children()) assignIds(t->sceneObject(), ctx);
}

Json describeObject(const SceneObject& o, DescribeContext& ctx) {
  Json j = Json::object();
  j["id"] = ctx.ids[&o];
  j["name"] = o.name();
  j["active"] = o.activeFlag();
  if (o.tag() != "Untagged") j["tag"] = o.tag();
  if (o.layer() != 0) j["layer"] = o.layer();
  const Transform& t = o.transform();
  meta::Codec<Vector3>::write(t.localPosition(), j["position"], ctx);
  meta::Codec<Quaternion>::write(t.localRotation(), j["rotation"], ctx);
  meta::Codec<Vector3>::write(t.localScale(), j["scale"], ctx);
  Json comps = Json::array();
  for (const auto& c : o.components()) {
    if (dynamic_cast<const Transform*>(c.get())) continue;
    if (c->destroyPending()) continue;
    const meta::TypeInfo* type = meta::typeOfObject(*c);
    // Without a factory the builder could not make the component again, so cloning stops here
    // instead of failing halfway through the build.
    if (!type || !type->factory)
      throw std::logic_error("cannot clone '" + o.name() + "': a component type is not registered");
    Json cj = {{"type", type->fullName}, {"id", ctx.ids[c.get()]}};
    if (!c->enabled()) cj["enabled"] = false;
    cj["fields"] = meta::writeMembers(*type, type->fromObject(const_cast<Component*>(c.get())), ctx);
    comps.push_back(std::move(cj));
  }
  j["components"] = std::move(comps);
  Json children = Json::array();
  for (Transform* ct : t.children())
    if (!ct->sceneObject().destroyPending()) children.push_back(describeObject(ct->sceneObject(), ctx));
  if (!children.empty()) j["children"] = std::move(children);
  return j;
}
}  // namespace

// The ids must be assigned first, as describeObject() reads them from ctx. The result is one
// description with its children nested.
Json SceneBuilder::describe(const SceneObject& root) {
  DescribeContext ctx;
  assignIds(root, ctx);
  return describeObject(root, ctx);
}

}  // namespace engine
