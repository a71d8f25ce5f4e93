// Installs the weapon factory of the characters, the bullet contact hook of the scene and
// the bullet handling of the explosion push.
#include "engine/gameplay/weapons/weapon_services.h"

#include "engine/core/nodes/node_search.h"
#include "engine/core/scene/explosion_push.h"
#include "engine/core/scene/vyk_scene.h"
#include "engine/gameplay/characters/character_weapon.h"
#include "engine/gameplay/weapons/vyk_bullet.h"
#include "engine/gameplay/weapons/vyk_weapon.h"

void vykcom_InstallWeaponServices()
{
    vykcom_SetCharacterWeaponFactory([](const std::string& file, const fw::ValueMap* overrides) {
        std::string name = file;
        return static_cast<vyk_CharacterWeapon*>(vyk_Weapon::CreateFromFile(name, overrides));
    });

    vykcom_SceneContactServices contacts = vykcom_GetSceneContactServices();
    contacts.bulletContact = [](fw::Node*& bullet, fw::Node*& other, bool collide, float damage) {
        return vyk_Bullet::HandleContact(bullet, other, collide, damage);
    };
    vykcom_SetSceneContactServices(std::move(contacts));

    // A bullet of the exploding weapon's own tree is pushed with the related factor; any
    // other bullet meets the explosion as a contact.
    vykcom_SetBulletPushHandler([](fw::Node* node, fw::Node* source, float damage) {
        auto* bullet = dynamic_cast<vyk_Bullet*>(node);
        if (bullet == nullptr) return false;
        if (bullet->GetWeapon() && vykcom_AreRelated(bullet->GetWeapon(), source)) return true;
        fw::Node* own = node;
        fw::Node* other = source;
        vyk_Bullet::HandleContact(own, other, true, damage);
        return false;
    });
}
