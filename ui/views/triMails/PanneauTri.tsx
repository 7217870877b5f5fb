// The sorting panel of the mails page: what the automatic sorting did lately, its two switches, a
// button to sort now, and the journal of what was sorted, each step undoable.
import { useMemo, useState } from "react";
import { useLignes } from "../../donnees/useLignes";
import {
  Badge,
  Bouton,
  Carte,
  dateCourte,
  heureCourte,
  LigneStats,
  ListeInterrupteurs,
  Tableau,
  toast,
  useContexte,
  type Colonne,
  type FiltreTableau,
} from "../../kit";
import { trierMaintenant } from "../TriMails";
import { etatTri, methodeTri } from "./affichage";
import { defaireTri } from "./defaire";
import { useReglagesTri } from "./lectures";
import type { ReglagesTri } from "./types";
import styles from "./tri.module.css";
import type { EntreeTri } from "../../donnees/lignes";

const SEMAINE_MS = 7 * 86_400_000;

const INTERRUPTEURS: { cle: keyof ReglagesTri; titre: string; detail: string }[] = [
  {
    cle: "agenda",
    titre: "Ajouter les réservations à l'agenda",
    detail:
      "Invitations de calendrier, confirmations (Planity, Booksy, Calendly, train, hôtel…) et " +
      "clients qui demandent un créneau. Un client qui demande est mis « à confirmer ».",
  },
  {
    cle: "factures",
    titre: "Envoyer les factures dans Factures reçues",
    detail: "Factur-X, XML et PDF de facture joints aux mails. Elles arrivent « à vérifier » : rien ne part en compta sans toi.",
  },
];

const FILTRES: FiltreTableau<EntreeTri>[] = [
  { id: "agenda", nom: "Agenda", test: (e) => e.type === "rdv" || e.type === "annulation" },
  { id: "factures", nom: "Factures", test: (e) => e.type === "facture" },
  { id: "defaits", nom: "Défaits", test: (e) => e.statut === "annule", plus: true },
  { id: "erreurs", nom: "Erreurs", test: (e) => e.statut === "erreur", plus: true },
];

export function PanneauTri() {
  const { entreprise, aller } = useContexte();
  const e = entreprise?.id ?? null;
  const { lignes: journal, charge } = useLignes<EntreeTri>("tri_mails_journal", e, { ordre: "created_at", desc: true, limite: 500 });
  const { lignes: curseurs } = useLignes<{ id: string; passe_le: string }>("tri_mails_curseurs", e, { colonnes: "id, passe_le" });
  const { reglages, changer } = useReglagesTri();

  const [ouvertLe] = useState(() => Date.now());
  const depuis = ouvertLe - SEMAINE_MS;
  const recents = journal.filter((x) => x.statut === "fait" && Date.parse(x.created_at) >= depuis);
  const dernier = curseurs.reduce<string | null>((max, c) => (!max || Date.parse(c.passe_le) > Date.parse(max) ? c.passe_le : max), null);
  const lignes = useMemo(() => journal.filter((x) => x.statut !== "en_cours"), [journal]);

  const voir = (x: EntreeTri) => (x.type === "facture" ? aller("recues", "factures") : aller("planning"));
  const colonnes: Colonne<EntreeTri>[] = [
    {
      titre: "Date",
      tri: (x) => x.created_at,
      rendu: (x) => (
        <>
          {dateCourte(x.created_at)}
          <br />
          <span className="doux">{heureCourte(x.created_at)}</span>
        </>
      ),
    },
    {
      titre: "Mail",
      rendu: (x) => (
        <>
          <strong>{x.objet || "(sans objet)"}</strong>
          <br />
          <span className="doux">{x.expediteur}</span>
        </>
      ),
    },
    {
      titre: "Ce qui a été fait",
      rendu: (x) => {
        const etat = etatTri(x);
        return (
          <div className={styles.fait}>
            <span>{x.resume || "—"}</span>
            <span className={styles.etiquettes}>
              <Badge ton={etat.ton}>{etat.label}</Badge>
              <span className="doux">{methodeTri(x.methode)}</span>
            </span>
            {x.erreur && (
              <span className={styles.erreur} title={x.erreur}>
                {x.erreur}
              </span>
            )}
            <span className={styles.boutons} onClick={(ev) => ev.stopPropagation()}>
              {x.statut !== "annule" && x.statut !== "erreur" && (
                <Bouton taille="petit" variante="discret" onClick={() => voir(x)}>
                  Voir
                </Bouton>
              )}
              {x.statut === "fait" && (
                <Bouton taille="petit" variante="discret" onClick={() => void defaireTri(x)}>
                  Annuler
                </Bouton>
              )}
            </span>
          </div>
        );
      },
    },
  ];

  return (
    <div className={styles.panneau} aria-label="Tri automatique">
      <header className={styles.tete}>
        <h2>Tri automatique</h2>
        <p className="doux">Vestrio lit les mails qui arrivent quand l'app est ouverte, et range tout seul.</p>
      </header>
      <LigneStats
        items={[
          { label: "Ajoutés à l'agenda", valeur: recents.filter((x) => x.type === "rdv").length, detail: "7 derniers jours" },
          { label: "Factures envoyées", valeur: recents.filter((x) => x.type === "facture").length, detail: "7 derniers jours" },
          { label: "Dernier passage", valeur: dernier ? heureCourte(dernier) : "—", detail: dernier ? dateCourte(dernier) : "pas encore" },
        ]}
      />
      <Carte
        titre="Réglages"
        actions={
          <Bouton
            taille="petit"
            icone="echange"
            onClick={() => {
              trierMaintenant();
              toast("Tri lancé");
            }}
          >
            Trier maintenant
          </Bouton>
        }
      >
        <ListeInterrupteurs
          elements={INTERRUPTEURS.map((i) => ({ ...i, allume: reglages[i.cle] }))}
          onBasculer={(cle) => void changer({ [cle]: !reglages[cle as keyof ReglagesTri] })}
        />
      </Carte>
      <Carte titre="Ce que Vestrio a trié" serre>
        <Tableau
          lignes={lignes}
          colonnes={colonnes}
          cle={(x) => x.id}
          charge={charge}
          parPage={25}
          filtres={FILTRES}
          recherche={(x) => `${x.objet} ${x.expediteur} ${x.resume ?? ""}`}
          triInitial={{ col: 0, desc: true }}
          unite={["mail trié", "mails triés"]}
          vide="Rien encore : les réservations et les factures des prochains mails apparaîtront ici."
        />
      </Carte>
      <p className={`doux ${styles.note}`}>
        Vestrio ne lit que la réception, quand l'app est ouverte sur un ordinateur où la boîte est branchée. Une date n'est prise dans le
        texte que si le mail parle de réservation ou de rendez-vous, et jamais une date passée.
      </p>
    </div>
  );
}
