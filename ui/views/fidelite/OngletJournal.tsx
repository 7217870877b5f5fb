// The journal tab: every loyalty message and reward, newest first.
import { useMemo } from "react";
import { Badge, Cellule, dateCourte, heureCourte, LigneStats, Tableau, useNomMembre, type Colonne, type FiltreTableau } from "../../kit";
import { useMaintenant } from "./colonnes";
import { libelleQuoi, lignesJournal, type LigneJournal } from "./etats";
import { nomClient, uniteFidelite, type FicheFidelite } from "./regles";
import type { DonneesFidelite } from "./useFidelite";

const MOIS_MS = 30 * 86_400_000;
const DATE_ENTIERE = new Intl.DateTimeFormat("fr-FR", { dateStyle: "long", timeStyle: "short" });

export function OngletJournal({ d, onOuvrir }: { d: DonneesFidelite; onOuvrir: (f: FicheFidelite) => void }) {
  const nomMembre = useNomMembre();
  const maintenant = useMaintenant();
  const contacts = useMemo(() => new Map(d.contacts.map((c) => [c.id, c])), [d.contacts]);
  const lignes = useMemo(
    () => lignesJournal(d.envois, d.utilisations, contacts, (n) => uniteFidelite(d.reglages.mode, n)),
    [d.envois, d.utilisations, contacts, d.reglages.mode],
  );
  const recentes = lignes.filter((l) => maintenant - Date.parse(l.date) <= MOIS_MS);
  const echecs = recentes.filter((l) => l.statut.id === "echec").length;
  const par = (l: LigneJournal) => (l.auto ? "Automatique" : nomMembre(l.par) || (l.quoi === "desinscription" ? "Le client" : "—"));
  const colonnes: Colonne<LigneJournal>[] = [
    {
      titre: "Date",
      largeur: 140,
      rendu: (l) => `${dateCourte(l.date)} · ${heureCourte(l.date)}`,
      tri: (l) => l.date,
      export: (l) => DATE_ENTIERE.format(new Date(l.date)),
    },
    {
      titre: "Quoi",
      rendu: (l) => <Cellule titre={libelleQuoi(l.quoi)} sous={l.detail} />,
      tri: (l) => l.quoi,
      export: (l) => `${libelleQuoi(l.quoi)} · ${l.detail}`,
    },
    {
      titre: "Client",
      rendu: (l) => (l.contact ? nomClient(l.contact) : <span className="doux">Fiche supprimée</span>),
      tri: (l) => (l.contact ? nomClient(l.contact) : ""),
      export: (l) => (l.contact ? nomClient(l.contact) : ""),
    },
    { titre: "Par", rendu: (l) => (l.auto ? <Badge>Automatique</Badge> : par(l)), tri: par, export: par },
    { titre: "Canal", rendu: (l) => l.canal, tri: (l) => l.canal, export: (l) => l.canal },
    {
      titre: "Statut",
      rendu: (l) => <Badge ton={l.statut.ton}>{l.statut.texte}</Badge>,
      tri: (l) => l.statut.id,
      export: (l) => l.statut.texte,
    },
  ];
  const filtres: FiltreTableau<LigneJournal>[] = [
    { id: "avis", nom: "Avis", test: (l) => l.quoi === "avis" },
    { id: "retour", nom: "Retours", test: (l) => l.quoi === "retour" },
    { id: "recompense", nom: "Récompenses", test: (l) => l.quoi === "recompense" },
    { id: "desinscription", nom: "Désinscriptions", test: (l) => l.quoi === "desinscription" },
    { id: "echec", nom: "Échecs", test: (l) => l.statut.id === "echec" },
  ];
  return (
    <>
      {lignes.length > 0 && (
        <LigneStats
          items={[
            {
              label: "Messages envoyés",
              valeur: String(
                recentes.filter((l) => l.quoi !== "desinscription" && l.quoi !== "recompense" && l.statut.id === "envoye").length,
              ),
              detail: "30 derniers jours",
            },
            {
              label: "Désinscriptions",
              valeur: String(recentes.filter((l) => l.quoi === "desinscription").length),
              detail: "30 derniers jours",
            },
            { label: "Échecs", valeur: String(echecs), detail: "30 derniers jours", ...(echecs ? { ton: "rouge" as const } : {}) },
            {
              label: "Récompenses utilisées",
              valeur: String(recentes.filter((l) => l.quoi === "recompense").length),
              detail: "30 derniers jours",
            },
          ]}
        />
      )}
      <Tableau
        lignes={lignes}
        colonnes={colonnes}
        cle={(l) => l.id}
        recherche={(l) => `${l.contact ? nomClient(l.contact) : ""} ${l.detail} ${libelleQuoi(l.quoi)}`}
        filtres={filtres}
        triInitial={{ col: 0, desc: true }}
        unite={["ligne", "lignes"]}
        exporter="journal-fidelite"
        charge={d.charge}
        onLigne={(l) => {
          const f = l.contact && d.fiches.get(l.contact.id);
          if (f) onOuvrir(f);
        }}
        vide={
          <div>
            <strong>Rien pour l'instant</strong>
            <p className="doux">Les demandes d'avis, rappels et récompenses utilisées s'afficheront ici.</p>
          </div>
        }
      />
    </>
  );
}
