// What the customers page reads besides its list: the figures and the three cards' first rows,
// counted and sorted by the database, and the firm's tags most used first.
import { useMemo } from "react";
import { appelRpc, pageRpc, useDonnees } from "../../donnees";
import { lireToutes } from "../../donnees/pages";
import { usePageSource, type ChoixSource } from "../../donnees/sourceTableau";
import { conditionARelancer, conditionNouveauCeMois } from "./modele";
import { conditionClients, debutsDesMois, sourceContacts, TABLES_LISTE, type Figures } from "./synthese";

const SANS_CHOIX = { texte: "" };

const MEILLEURS: ChoixSource = { ...SANS_CHOIX, filtre: (q) => q.gt("achats_n", 0), ordre: { colonne: "achats_total", desc: true } };

export function useSynthese(entrepriseId: string | null, maintenant: number) {
  const mois = useMemo(() => debutsDesMois(maintenant), [maintenant]);
  const figures = useDonnees<Figures | null>(
    `contacts_chiffres|${entrepriseId}|${maintenant}`,
    TABLES_LISTE,
    entrepriseId,
    () => appelRpc<Figures>("contacts_chiffres", { e: entrepriseId, maintenant: new Date(maintenant).toISOString(), mois }),
    null,
  );
  const clients = useMemo(() => sourceContacts(entrepriseId, conditionClients), [entrepriseId]);
  const choixRelancer = useMemo<ChoixSource>(
    () => ({ ...SANS_CHOIX, filtre: conditionARelancer(maintenant), ordre: { colonne: "achats_total", desc: true } }),
    [maintenant],
  );
  const choixNouveaux = useMemo<ChoixSource>(
    () => ({ ...SANS_CHOIX, filtre: conditionNouveauCeMois(maintenant), ordre: { colonne: "client_depuis", desc: true } }),
    [maintenant],
  );
  const meilleurs = usePageSource(clients, MEILLEURS, 0, 5);
  const relancer = usePageSource(clients, choixRelancer, 0, 4);
  const nouveaux = usePageSource(clients, choixNouveaux, 0, 4);
  return {
    charge: figures.charge && meilleurs.charge && relancer.charge && nouveaux.charge,
    figures: figures.valeur,
    meilleurs: meilleurs.lignes,
    relancer: { lignes: relancer.lignes, total: relancer.total },
    nouveaux: { lignes: nouveaux.lignes, total: nouveaux.total },
  };
}

/** Every tag of the firm's contacts, most used first. */
export function useEtiquettes(entrepriseId: string | null) {
  return useDonnees<string[]>(
    `contacts_etiquettes|${entrepriseId ?? "-"}`,
    TABLES_LISTE.slice(0, 1),
    entrepriseId,
    async () => (await lireToutes<{ etiquette: string }>(pageRpc("contacts_etiquettes", { e: entrepriseId }))).map((t) => t.etiquette),
    [],
  ).valeur;
}
