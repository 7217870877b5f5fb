// The card tab: who is on the card, the rewards to give, those almost there, the rewards given.
import { Badge, Bouton, LigneStats, Tableau, type Colonne, type FiltreTableau } from "../../kit";
import { colonneClient, colonneDerniere, rechercheFiche, useMaintenant } from "./colonnes";
import { seuilDe, utiliserRecompense } from "./ecritures";
import { presqueLa } from "./etats";
import { ProgressionCarte } from "./ProgressionCarte";
import { joursDepuis, uniteFidelite, type FicheFidelite } from "./regles";
import type { DonneesFidelite } from "./useFidelite";

const s = (n: number) => (n > 1 ? "s" : "");
const MOIS_MS = 30 * 86_400_000;

export function OngletCarte({
  d,
  entrepriseId,
  onOuvrir,
}: {
  d: DonneesFidelite;
  entrepriseId: string;
  onOuvrir: (f: FicheFidelite) => void;
}) {
  const maintenant = useMaintenant();
  const r = d.reglages;
  const seuil = seuilDe(r);
  const fiches = [...d.fiches.values()];
  const aDonner = fiches.filter((f) => f.dispo > 0);
  const utilisees = d.utilisations.filter((u) => maintenant - Date.parse(u.created_at) <= MOIS_MS).length;
  const texteRecompense = (f: FicheFidelite) => (f.dispo > 0 ? `${f.dispo} disponible${s(f.dispo)}` : `encore ${f.reste}`);

  const colonnes: Colonne<FicheFidelite>[] = [
    colonneClient,
    {
      titre: r.mode === "points" ? "Points" : "Passages",
      largeur: 230,
      rendu: (f) => <ProgressionCarte fiche={f} reglages={r} />,
      tri: (f) => f.solde,
      export: (f) => f.solde,
    },
    {
      titre: "Récompense",
      rendu: (f) =>
        f.dispo > 0 ? (
          <Badge ton="vert">{f.dispo > 1 ? `${f.dispo} disponibles` : "Disponible"}</Badge>
        ) : (
          <span className="doux">
            encore {f.reste} {uniteFidelite(r.mode, f.reste)}
          </span>
        ),
      tri: (f) => f.dispo * 1_000_000 - f.reste,
      export: texteRecompense,
    },
    colonneDerniere(),
    {
      largeur: 110,
      rendu: (f) =>
        f.dispo > 0 && (
          <span onClick={(e) => e.stopPropagation()}>
            <Bouton taille="petit" onClick={() => void utiliserRecompense(entrepriseId, f, r)}>
              Utiliser
            </Bouton>
          </span>
        ),
    },
  ];
  const filtres: FiltreTableau<FicheFidelite>[] = [
    { id: "dispo", nom: "Récompense disponible", test: (f) => f.dispo > 0 },
    { id: "presque", nom: "Presque là", test: (f) => presqueLa(f, seuil) },
    { id: "partis", nom: `Plus venus depuis ${r.retour_jours} j`, test: (f) => !!f.dernier && joursDepuis(f.dernier) >= r.retour_jours },
  ];
  return (
    <>
      <LigneStats
        items={[
          { label: "Clients sur la carte", valeur: String(fiches.filter((f) => f.gagnes > 0).length) },
          {
            label: "Récompenses à donner",
            valeur: String(aDonner.reduce((n, f) => n + f.dispo, 0)),
            detail: aDonner.length ? `${aDonner.length} client${s(aDonner.length)}` : "aucune pour l'instant",
            ...(aDonner.length ? { ton: "vert" as const } : {}),
          },
          {
            label: "Presque là",
            valeur: String(fiches.filter((f) => presqueLa(f, seuil)).length),
            detail: `à ${r.mode === "points" ? "20 %" : "2 passages"} ou moins`,
          },
          { label: "Récompenses utilisées", valeur: String(utilisees), detail: "30 derniers jours" },
        ]}
      />
      <Tableau
        lignes={fiches}
        colonnes={colonnes}
        cle={(f) => f.c.id}
        recherche={rechercheFiche}
        filtres={filtres}
        onLigne={onOuvrir}
        triInitial={{ col: 2, desc: true }}
        unite={["client", "clients"]}
        exporter="fidelite"
        charge={d.charge}
      />
    </>
  );
}
