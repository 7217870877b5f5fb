// The purchasing page: orders, suppliers and margins, sharing one load and the order dialogs.
import { useContexte } from "../kit";
import { useDialoguesBons } from "./achats/dialogues";
import { Fournisseurs } from "./achats/Fournisseurs";
import { ListeBons } from "./achats/ListeBons";
import { Marges } from "./achats/Marges";
import { useAchats } from "./achats/useAchats";

export default function PageAchats({ ouvrir }: { ouvrir?: string }) {
  const { entreprise } = useContexte();
  const achats = useAchats(entreprise?.id);
  const dialogues = useDialoguesBons(achats);
  if (!entreprise) return null;
  if (ouvrir === "fournisseurs") return <Fournisseurs achats={achats} dialogues={dialogues} />;
  if (ouvrir === "marges") return <Marges achats={achats} />;
  return <ListeBons achats={achats} dialogues={dialogues} />;
}
