// Crawlers going round the edges of blocks.
#include "npc/npc_special2.h"

void npcSpecialEdgeCrawler(int)
{
}
