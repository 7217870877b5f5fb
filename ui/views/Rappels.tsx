// The reminders page: the coming appointments with a customer and the state of their reminder, the
// journal of every reminder, the drawer of an appointment and the settings; and the background
// sender that the main screen mounts.
import { useMemo, useState } from "react";
import { useBoiteMail } from "../donnees/boitesMail";
import {
  Avatar,
  Badge,
  Bouton,
  Carte,
  Cellule,
  LigneStats,
  Page,
  SegmentPeriode,
  Tableau,
  useContexte,
  useNomMembre,
  type Colonne,
  type FiltreTableau,
} from "../kit";
import type { EnvoiRappel, RendezVous } from "../donnees/lignes";
import { useRappels } from "./rappels/donnees";
import {
  CANAUX_RAPPEL,
  etatRappel,
  jourEtHeure,
  nomClient,
  resumeReglages,
  STATUTS_RAPPEL,
  TYPES_RAPPEL,
  type EtatRappel,
} from "./partages/rappels/modele";
import { ReglagesRappels } from "./rappels/ReglagesRappels";
import { TiroirRappel } from "./rappels/TiroirRappel";
import styles from "./rappels/rappels.module.css";

export { EnvoiAutoRappels } from "./rappels/EnvoiAuto";
export { StatutRappel } from "./partages/rappels/StatutRappel";

export const ONGLETS_RAPPELS = [
  { id: "avenir", nom: "À venir" },
  { id: "journal", nom: "Journal" },
];
const SEMAINE = 7 * 86_400_000;
const HEURE = 3_600_000;

function CarteRappelsDesactives({ admin, onRegler }: { admin: boolean; onRegler: () => void }) {
  return (
    <Carte titre="Les rappels sont désactivés">
      <p>
        Active-les : la veille de chaque rendez-vous, ton client reçoit un e-mail avec « Je confirme » ou « Je dois annuler ». Sa réponse
        arrive ici et sur ton téléphone, et un créneau annulé se libère tout seul.
      </p>
      {admin ? (
        <Bouton variante="principal" onClick={onRegler}>
          Régler les rappels
        </Bouton>
      ) : (
        <p className={styles.doux}>Demande à un admin de les activer.</p>
      )}
    </Carte>
  );
}

const sansReponse = (t: string) => t.replace(/ · (Confirmé par le client|Annulé par le client)$/, "");

export default function PageRappels({ ouvrir }: { ouvrir?: string }) {
  const { admin } = useContexte();
  const nomMembre = useNomMembre();
  const d = useRappels();
  const { cle: cleBoite } = useBoiteMail(useContexte().entreprise?.slug);
  const [onglet, setOnglet] = useState(ouvrir === "journal" ? "journal" : "avenir");
  const [reglagesOuverts, setReglagesOuverts] = useState(false);
  const [tiroir, setTiroir] = useState<string | null>(null);
  const [maintenant] = useState(() => Date.now());

  const parRdv = useMemo(() => {
    const m = new Map<string, EnvoiRappel[]>();
    for (const l of d.envois) if (l.evenement_id) m.set(l.evenement_id, [...(m.get(l.evenement_id) ?? []), l]);
    return m;
  }, [d.envois]);
  const etats = useMemo(
    () =>
      new Map(
        d.rdvs.map(
          (r) =>
            [r.id, etatRappel(r, parRdv.get(r.id) ?? [], d.configure ? d.reglages : null, d.contact(r.contact_id))] as [string, EtatRappel],
        ),
      ),
    [d, parRdv],
  );
  const aVenir = d.rdvs.filter((r) => Date.parse(r.debut) >= maintenant - HEURE);
  const recents = d.envois.filter((l) => Date.parse(l.created_at) >= maintenant - SEMAINE);
  const reponses = recents.filter((l) => l.type === "reponse");
  const confirmes = reponses.filter((l) => l.objet.startsWith("A confirmé")).length;
  const annules = reponses.length - confirmes;
  const partis = recents.filter((l) => l.type !== "reponse" && (l.statut === "envoye" || l.statut === "prepare")).length;
  const rates = recents.filter((l) => l.statut === "echec" || l.statut === "expire").length;
  const etat = (r: RendezVous) => etats.get(r.id)!;

  const colonnesAVenir: Colonne<RendezVous>[] = [
    { titre: "Rendez-vous", tri: (r) => r.debut, rendu: (r) => <Cellule titre={r.titre} sous={jourEtHeure(r.debut)} /> },
    {
      titre: "Client",
      tri: (r) => nomClient(d.contact(r.contact_id)),
      rendu: (r) => {
        const c = d.contact(r.contact_id);
        return (
          <Cellule vignette={<Avatar nom={nomClient(c)} />} titre={nomClient(c)} sous={c?.email || c?.telephone || "Sans coordonnées"} />
        );
      },
    },
    {
      titre: "Rappel",
      tri: (r) => etat(r).texte,
      rendu: (r) => <span className={etat(r).ton === "rouge" ? styles.rouge : undefined}>{sansReponse(etat(r).texte)}</span>,
    },
    {
      titre: "Réponse",
      rendu: (r) =>
        etat(r).id === "reponse_oui" ? (
          <Badge ton="vert">Confirmé</Badge>
        ) : etat(r).id === "reponse_non" ? (
          <Badge ton="rouge">Annulé par le client</Badge>
        ) : (
          "—"
        ),
    },
  ];
  const filtresAVenir: FiltreTableau<RendezVous>[] = [
    { id: "envoye", nom: "Sans réponse", test: (r) => etat(r).id === "envoye" },
    { id: "oui", nom: "Confirmés", test: (r) => etat(r).id === "reponse_oui" },
    { id: "non", nom: "Annulés par le client", test: (r) => etat(r).id === "reponse_non" },
    { id: "bloque", nom: "Sans rappel possible", test: (r) => etat(r).id === "bloque" },
    { id: "echec", nom: "Pas partis", test: (r) => etat(r).id === "echec" },
  ];
  const colonnesJournal: Colonne<EnvoiRappel>[] = [
    { titre: "Date", tri: (l) => l.created_at, rendu: (l) => jourEtHeure(l.created_at) },
    { titre: "Quoi", rendu: (l) => <Cellule titre={TYPES_RAPPEL[l.type]} sous={l.objet} /> },
    { titre: "Client", rendu: (l) => (d.contact(l.contact_id) ? nomClient(d.contact(l.contact_id)) : "Fiche supprimée") },
    { titre: "Par", rendu: (l) => (l.auto ? <Badge>Automatique</Badge> : l.type === "reponse" ? "Le client" : nomMembre(l.par) || "—") },
    { titre: "Canal", rendu: (l) => CANAUX_RAPPEL[l.canal] ?? l.canal },
    {
      titre: "Statut",
      rendu: (l) => (
        <span title={l.erreur ?? undefined}>
          <Badge ton={STATUTS_RAPPEL[l.statut]?.ton}>{STATUTS_RAPPEL[l.statut]?.nom ?? l.statut}</Badge>
        </span>
      ),
    },
  ];
  const filtresJournal: FiltreTableau<EnvoiRappel>[] = [
    { id: "envoyes", nom: "Envoyés", test: (l) => l.statut === "envoye" || l.statut === "prepare" },
    { id: "reponses", nom: "Réponses", test: (l) => l.type === "reponse" },
    { id: "rates", nom: "Pas partis", test: (l) => l.statut === "echec" || l.statut === "expire" },
    { id: "non", nom: "Non envoyés", test: (l) => l.statut === "ignore" || l.statut === "annule" },
  ];
  const rdvTiroir = d.rdvs.find((r) => r.id === tiroir);
  const prochain = aVenir.find((r) => Date.parse(r.debut) > maintenant);

  return (
    <Page
      titre="Rappels clients"
      sous={resumeReglages(d.reglages)}
      classe="page-rappels"
      actions={
        <>
          <SegmentPeriode valeur={onglet} options={ONGLETS_RAPPELS} onChange={setOnglet} />
          <Bouton
            variante={admin && d.charge && !d.configure ? "principal" : "normal"}
            icone="reglages"
            disabled={!d.charge}
            onClick={() => setReglagesOuverts(true)}
          >
            Réglages
          </Bouton>
        </>
      }
    >
      <div className={styles.pile}>
        {onglet === "avenir" ? (
          <>
            {d.charge && !d.reglages.actif && <CarteRappelsDesactives admin={admin} onRegler={() => setReglagesOuverts(true)} />}
            <LigneStats
              items={[
                { label: "Rendez-vous à venir", valeur: String(aVenir.length), detail: "15 prochains jours, avec un client" },
                { label: "Rappels envoyés", valeur: String(partis), detail: "7 derniers jours" },
                { label: "Confirmés par le client", valeur: String(confirmes), detail: "7 derniers jours" },
                { label: "Annulés par le client", valeur: String(annules), detail: annules > 0 ? "créneaux libérés" : "7 derniers jours" },
                rates > 0 && {
                  label: "Pas partis",
                  valeur: String(rates),
                  ton: "rouge",
                  detail: "voir le journal",
                  onClick: () => setOnglet("journal"),
                },
              ]}
            />
            <Tableau
              lignes={aVenir}
              colonnes={colonnesAVenir}
              cle={(r) => r.id}
              filtres={filtresAVenir}
              charge={d.charge}
              recherche={(r) => `${r.titre} ${nomClient(d.contact(r.contact_id))}`}
              triInitial={{ col: 0, desc: false }}
              unite={["rendez-vous", "rendez-vous"]}
              exporter="rappels-rendez-vous"
              classeLigne={(r) => (r.statut === "annule" ? styles.eteint : undefined)}
              onLigne={(r) => setTiroir(r.id)}
              vide={
                <>
                  <strong>Aucun rendez-vous client dans les 15 prochains jours</strong>
                  <p className={styles.doux}>Les rendez-vous reliés à un client apparaissent ici avec leur rappel.</p>
                </>
              }
            />
          </>
        ) : (
          <Tableau
            lignes={d.envois}
            colonnes={colonnesJournal}
            cle={(l) => l.id}
            filtres={filtresJournal}
            charge={d.charge}
            recherche={(l) => `${l.destinataire} ${l.objet} ${nomClient(d.contact(l.contact_id))}`}
            triInitial={{ col: 0, desc: true }}
            unite={["ligne", "lignes"]}
            exporter="journal-rappels"
            onLigne={(l) => l.evenement_id && d.rdvs.some((r) => r.id === l.evenement_id) && setTiroir(l.evenement_id)}
            vide={
              <>
                <strong>Rien pour l'instant</strong>
                <p className={styles.doux}>Les rappels envoyés et les réponses des clients s'afficheront ici.</p>
              </>
            }
          />
        )}
      </div>
      {rdvTiroir && (
        <TiroirRappel
          rdv={rdvTiroir}
          contact={d.contact(rdvTiroir.contact_id)}
          lignes={parRdv.get(rdvTiroir.id) ?? []}
          reglages={d.reglages}
          configure={d.configure}
          cleBoite={cleBoite}
          onFermer={() => setTiroir(null)}
        />
      )}
      {reglagesOuverts && (
        <ReglagesRappels
          reglages={d.reglages}
          prochain={prochain}
          contactProchain={prochain ? d.contact(prochain.contact_id) : undefined}
          onFermer={() => setReglagesOuverts(false)}
        />
      )}
    </Page>
  );
}
