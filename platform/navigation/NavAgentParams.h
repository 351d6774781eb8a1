#pragma once
#include "platform/navigation/NavAreas.h"

namespace bf {

/// How carefully an agent steers around other agents.
enum class NavAvoidanceQuality { None, Low, Medium, Good, High };

/// The settings of one navigation agent.
struct NavAgentParams {
    /// Radius of the agent, for avoidance.
    float radius = 0.5f;
    /// Height of the agent.
    float height = 2.0f;
    /// Top speed, units per second.
    float speed = 3.5f;
    /// Fastest turn, degrees per second (used by NavigationWorld::turnTowardsVelocity).
    float angularSpeed = 120.0f;
    /// Largest change of velocity, units per second squared.
    float acceleration = 8.0f;
    /// The agent stops this far (along its path) from its destination.
    float stoppingDistance = 0.0f;
    /// Whether the agent slows down ahead of its destination rather than stopping abruptly.
    bool autoBraking = true;
    /// Whether the agent plans its path again when the mesh is rebuilt under it.
    bool autoRepath = true;
    /// 0 (most important) to 99 (least); less important agents give way more.
    int avoidancePriority = 50;
    /// How well the agent avoids other agents.
    NavAvoidanceQuality avoidanceQuality = NavAvoidanceQuality::High;
    /// The areas the agent may walk on.
    int areaMask = NavAreas::AllAreas;
};

}  // namespace bf
