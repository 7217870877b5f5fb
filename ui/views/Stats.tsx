// The statistics page: the networks, the online shop, and for the maker's firm its app's live figures.
import { useContexte } from "../kit";
import { choixVue } from "./stats/regles";
import { StatsApp } from "./stats/StatsApp";
import { StatsBoutique } from "./stats/StatsBoutique";
import { StatsReseaux } from "./stats/StatsReseaux";

export default function Stats({ ouvrir }: { ouvrir?: string }) {
  const { entreprise } = useContexte();
  const vue = choixVue(entreprise?.slug, ouvrir);
  if (vue === "boutique") return <StatsBoutique />;
  if (vue === "app") return <StatsApp />;
  return <StatsReseaux titre="Réseaux" />;
}
