// The passes of the script set, each writing its own script, in the order
// the scripts must run.
#pragma once

#include "scripts/pass_context.h"

void WriteUdfScript(PassContext& pass);
void WriteExceptionScript(PassContext& pass);
void WriteGeneratorScript(PassContext& pass);
void WriteDomainScript(PassContext& pass);
void WriteDomainCheckScript(PassContext& pass);
void WriteTableScripts(PassContext& pass);
void WriteIndexScript(PassContext& pass);
void WriteViewScript(PassContext& pass);
void WriteProcedureScript(PassContext& pass);
void WriteConstraintScript(PassContext& pass);
void WriteRoleScript(PassContext& pass);
void WriteGrantScript(PassContext& pass);
void WriteTriggerScript(PassContext& pass);
void WriteCommentScript(PassContext& pass);
void WriteSettingsScript(PassContext& pass);
