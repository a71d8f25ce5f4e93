// Every action of the framework in one include.
#pragma once

#include "framework/actions/action.h"
#include "framework/actions/action_catmull_rom.h"
#include "framework/actions/action_composition.h"
#include "framework/actions/action_delay_time.h"
#include "framework/actions/action_follow.h"
#include "framework/actions/action_instant.h"
#include "framework/actions/action_instants.h"
#include "framework/actions/action_interval.h"
#include "framework/actions/action_look.h"
#include "framework/actions/action_manager.h"
#include "framework/actions/action_motion.h"
#include "framework/actions/action_speed.h"
#include "framework/actions/point_array.h"
