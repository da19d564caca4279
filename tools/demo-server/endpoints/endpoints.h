#pragma once

#include "context.h"
#include "http.h"
#include "records_json.h"

namespace qm::demo {

// Each family of endpoints adds its routes to the router.
void addSessionEndpoints(Router& router);
void addBoardEndpoints(Router& router);
void addMemberEndpoints(Router& router);
void addLabelEndpoints(Router& router);
void addWhatsappEndpoints(Router& router);
void addWhatsappChatEndpoints(Router& router);
void addWhatsappThreadEndpoints(Router& router);
void addWhatsappPairingEndpoints(Router& router);
void addWhatsappCatalogEndpoints(Router& router);
void addWhatsappMediaEndpoints(Router& router);
void addColumnEndpoints(Router& router);
void addCardEndpoints(Router& router);
void addCardPageEndpoints(Router& router);
void addProjectEndpoints(Router& router);
void addFilterEndpoints(Router& router);
void addNotificationEndpoints(Router& router);
void addUploadEndpoints(Router& router);
void addMailEndpoints(Router& router);
void addSettingsEndpoints(Router& router);
void addSalesEndpoints(Router& router);
void addAdsEndpoints(Router& router);
void addCalendarEndpoints(Router& router);
void addBroadcastEndpoints(Router& router);
void addEngineeringEndpoints(Router& router);
void addKnowledgeEndpoints(Router& router);
// A file of the upload store as the answer (404 when it is not there); `attachment` asks to save it.
HttpResponse storedFileAnswer(Context& ctx, const QString& name, bool attachment);
// Reads a column update's time limit ("max_days_in_stage") and clock ("sla_clock") into `next`; admins only.
void applyStageLimit(Context& ctx, const BoardRec& board, const json::object& column, ColumnRec& next);
// Only with ServerOptions::testControls.
void addTestControlEndpoints(Router& router);
void addWhatsappTestControls(Router& router);
void addWhatsappPairingTestControls(Router& router);
void addAdsTestControls(Router& router);

} // namespace qm::demo
