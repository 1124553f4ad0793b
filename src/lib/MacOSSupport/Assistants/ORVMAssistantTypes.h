#pragma once
// The values the assistant framework shares between sessions, steps and the window controller.

#include <QtGlobal>

// How a session ended.
enum ORVMAssistantSessionEndCode : int {
    ORVMAssistantSessionEndCodeCancelled = 0,
    // Left by Back while its process could no longer go back.
    ORVMAssistantSessionEndCodeBack = 1,
    // Its process reached an end transition.
    ORVMAssistantSessionEndCodeFinished = 2,
};

enum ORVMAssistantBackState : qint32 {
    ORVMAssistantBackStateNormal = 0,
    ORVMAssistantBackStateSessionCheckpoint = 1,
    ORVMAssistantBackStateCheckpoint = 2,
};

enum ORVMAssistantHistoryType : qint32 {
    ORVMAssistantHistoryTypeNormal = 0,
    // Not recorded in the process history, so Back passes over the step.
    ORVMAssistantHistoryTypeNone = 1,
};

enum ORVMAssistantCancelType : qint32 {
    ORVMAssistantCancelTypeUnspecified = 0,
    ORVMAssistantCancelTypeAllow = 1,
    ORVMAssistantCancelTypeBlock = 2,
};

enum ORVMAssistantScreenStyle : qint32 {
    ORVMAssistantScreenStyleNormal = 0,
    ORVMAssistantScreenStyleFull = 1,
    ORVMAssistantScreenStyleExpanded = 2,
};

enum ORVMAssistantPresentationMode : qint64 {
    ORVMAssistantPresentationModeNone = 0,
    ORVMAssistantPresentationModeSheet = 1,
    ORVMAssistantPresentationModeApplicationModal = 2,
};

inline constexpr double kNormalMinimumMainContentWidth = 394.0;
inline constexpr double kFullMinimumMainContentWidth = 600.0;
