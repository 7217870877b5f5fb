// The review and win-back tabs: who came lately and may be asked for a review, who has not come
// back and may be reminded; a row, or the selection, opens the send window.
import { Badge, LigneStats, Tableau, type Colonne, type FiltreTableau } from "../../kit";
import { dateCourte } from "../../kit";
import { colonneClient, colonneDerniere, colonneMoyen, rechercheFiche, useMaintenant } from "./colonnes";
import { clientsPerdus, etatAvis, etatRetour, visiteursRecents, type Etat } from "./etats";
import { joursDepuis, type FicheFidelite } from "./regles";
import type { DonneesFidelite } from "./useFidelite";

const MOIS_MS = 30 * 86_400_000;
const JOUR_MS = 86_400_000;
const SANS_ACCORD = new Set(["oppose", "sans", "coord"]);

type EtatDe = (f: FicheFidelite) => Etat<string>;

const colonneStatut = (etat: EtatDe): Colonne<FicheFidelite> => ({
  titre: "Statut",
  rendu: (f) => {
    const e = etat(f);
    return <Badge ton={e.ton}>{e.texte}</Badge>;
  },
  tri: (f) => etat(f).id,
  export: (f) => etat(f).texte,
});

export function etatsDe(d: DonneesFidelite): { avis: EtatDe; retour: EtatDe } {
  return {
    avis: (f) => etatAvis(f, d.accord(f.c, f), d.envois),
    retour: (f) => etatRetour(f, d.accord(f.c, f), d.envois),
  };
}

export function aDemander(d: DonneesFidelite): FicheFidelite[] {
  const { avis } = etatsDe(d);
  return visiteursRecents([...d.fiches.values()]).filter((f) => avis(f).id === "a_faire");
}

export function aRelancer(d: DonneesFidelite): FicheFidelite[] {
  const { retour } = etatsDe(d);
  return clientsPerdus([...d.fiches.values()], d.reglages, d.futurs).filter((f) => retour(f).id === "a_faire");
}

export function OngletAvis({
  d,
  onEnvoyer,
  onReglages,
}: {
  d: DonneesFidelite;
  onEnvoyer: (f: FicheFidelite[]) => void;
  onReglages: () => void;
}) {
  const maintenant = useMaintenant();
  const { avis } = etatsDe(d);
  const recents = visiteursRecents([...d.fiches.values()]);
  const aFaire = recents.filter((f) => avis(f).id === "a_faire");
  const envoyees = d.envois.filter(
    (e) => e.type === "avis" && e.statut !== "echec" && maintenant - Date.parse(e.created_at) <= MOIS_MS,
  ).length;
  const r = d.reglages;
  const colonnes: Colonne<FicheFidelite>[] = [
    colonneClient,
    {
      titre: "Passage",
      rendu: (f) => (f.passages[0] ? `${f.passages[0].titre} · ${dateCourte(f.passages[0].date)}` : "—"),
      tri: (f) => f.dernier ?? "",
      export: (f) => f.passages[0]?.titre ?? "",
    },
    colonneMoyen,
    colonneStatut(avis),
  ];
  const filtres: FiltreTableau<FicheFidelite>[] = [
    { id: "a_faire", nom: "À demander", test: (f) => avis(f).id === "a_faire" },
    { id: "demande", nom: "Déjà demandé", test: (f) => avis(f).id === "demande" },
    { id: "sans", nom: "Sans accord", test: (f) => SANS_ACCORD.has(avis(f).id) },
  ];
  return (
    <>
      <LigneStats
        items={[
          { label: "Passages (30 j)", valeur: String(recents.length), detail: "clients venus ou ayant acheté" },
          {
            label: "À demander",
            valeur: String(aFaire.length),
            detail: aFaire.length ? "prêts à recevoir la demande" : "tout le monde a été sollicité",
            ...(aFaire.length ? { ton: "orange" as const } : {}),
          },
          { label: "Demandes envoyées", valeur: String(envoyees), detail: "30 derniers jours" },
          r.avis_auto
            ? {
                label: "Envoi automatique",
                valeur: "Activé",
                detail: `${r.avis_delai_heures} h après le passage, par e-mail`,
                onClick: onReglages,
              }
            : { label: "Envoi automatique", valeur: "Désactivé", detail: "tu envoies toi-même", onClick: onReglages },
        ]}
      />
      <Tableau
        lignes={recents}
        colonnes={colonnes}
        cle={(f) => f.c.id}
        recherche={rechercheFiche}
        filtres={filtres}
        onLigne={(f) => onEnvoyer([f])}
        triInitial={{ col: 1, desc: true }}
        unite={["client", "clients"]}
        selection
        charge={d.charge}
        actions={[
          {
            nom: "Demander un avis",
            icone: "envoyer",
            action: (choisis: FicheFidelite[]) => onEnvoyer(choisis.filter((f) => avis(f).id === "a_faire")),
          },
        ]}
        vide="Aucun passage ces 30 derniers jours"
      />
    </>
  );
}

export function OngletRetour({ d, onEnvoyer }: { d: DonneesFidelite; onEnvoyer: (f: FicheFidelite[]) => void }) {
  const maintenant = useMaintenant();
  const { retour } = etatsDe(d);
  const r = d.reglages;
  const perdus = clientsPerdus([...d.fiches.values()], r, d.futurs);
  const aFaire = perdus.filter((f) => retour(f).id === "a_faire");
  const relances = d.envois.filter(
    (e) => e.type === "retour" && e.statut !== "echec" && maintenant - Date.parse(e.created_at) <= r.retour_jours * JOUR_MS,
  ).length;
  const opposes = d.contacts.filter((c) => c.accepte_messages === false).length;
  const colonnes: Colonne<FicheFidelite>[] = [
    colonneClient,
    colonneDerniere((f) => joursDepuis(f.dernier)),
    {
      titre: "Passages",
      nombre: true,
      rendu: (f) => String(f.passages.length),
      tri: (f) => f.passages.length,
      export: (f) => f.passages.length,
    },
    colonneMoyen,
    colonneStatut(retour),
  ];
  const filtres: FiltreTableau<FicheFidelite>[] = [
    { id: "a_faire", nom: "À relancer", test: (f) => retour(f).id === "a_faire" },
    { id: "relance", nom: "Déjà relancés", test: (f) => retour(f).id === "relance" },
    { id: "sans", nom: "Sans accord", test: (f) => SANS_ACCORD.has(retour(f).id) },
  ];
  return (
    <>
      <LigneStats
        items={[
          { label: `Plus venus depuis ${r.retour_jours} j`, valeur: String(perdus.length), detail: "sans rendez-vous prévu" },
          {
            label: "À relancer",
            valeur: String(aFaire.length),
            detail: aFaire.length ? "avec leur accord" : "personne pour l'instant",
            ...(aFaire.length ? { ton: "orange" as const } : {}),
          },
          { label: "Relancés", valeur: String(relances), detail: `${r.retour_jours} derniers jours` },
          { label: "Ne veulent plus de messages", valeur: String(opposes), detail: "jamais relancés" },
        ]}
      />
      <Tableau
        lignes={perdus}
        colonnes={colonnes}
        cle={(f) => f.c.id}
        recherche={rechercheFiche}
        filtres={filtres}
        onLigne={(f) => onEnvoyer([f])}
        triInitial={{ col: 1, desc: true }}
        unite={["client", "clients"]}
        exporter="clients-a-relancer"
        selection
        charge={d.charge}
        actions={[
          {
            nom: "Relancer",
            icone: "envoyer",
            action: (choisis: FicheFidelite[]) => onEnvoyer(choisis.filter((f) => retour(f).id === "a_faire")),
          },
        ]}
        vide={`Tous tes clients sont venus il y a moins de ${r.retour_jours} jours`}
      />
    </>
  );
}
