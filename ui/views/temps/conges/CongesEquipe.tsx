// The leave tab: balances, the team's calendar, the requests of the team (or one's own) and their answers.
import { useState } from "react";
import {
  Badge,
  Bouton,
  Carte,
  Champ,
  LigneStats,
  Tableau,
  Tiroir,
  agirAvecToast,
  confirmer,
  dateCourte,
  dateLongue,
  useContexte,
  useIntention,
  type Colonne,
  type FiltreTableau,
} from "../../../kit";
import { STATUTS_ABSENCE } from "../libelles";
import { messageEchec } from "../../partages/temps/libelles";
import { decalerJour, lundiDe } from "../regles/calendrier";
import { contratDe, nomAbsence } from "../regles/contrat";
import { debutPeriodeConges, finPeriodeConges, soldeConges } from "../regles/conges";
import { texteHeures, texteJourAnnee, texteJours } from "../regles/textes";
import type { DonneesTemps } from "../useTemps";
import { CalendrierConges } from "./CalendrierConges";
import { ContratSalarie } from "./ContratSalarie";
import { DemandeAbsence } from "./DemandeAbsence";
import { annulerAbsence, repondreAbsence, supprimerAbsence } from "./ecritures";
import styles from "../temps.module.css";
import type { Absence } from "../../../donnees/lignes";

const statut = (a: Absence) => STATUTS_ABSENCE[a.statut] ?? { nom: a.statut };

function ReponseAbsence({ d, a, onFermer }: { d: DonneesTemps; a: Absence; onFermer: () => void }) {
  const { entreprise } = useContexte();
  const [reponse, setReponse] = useState("");
  const nom = d.nom(a.user_id);
  const agir = async (action: () => Promise<void>, texte: string) => {
    if (await agirAvecToast(action, texte, messageEchec)) onFermer();
  };
  const s = statut(a);
  return (
    <Tiroir
      titre={`${nomAbsence(a.type)} · ${nom}`}
      onFermer={onFermer}
      actions={
        <>
          {d.admin && a.statut === "en_attente" && entreprise && (
            <>
              <Bouton
                variante="principal"
                onClick={() => void agir(() => repondreAbsence(entreprise.id, a, "acceptee", reponse, nom), "Absence acceptée")}
              >
                Accepter
              </Bouton>
              <Bouton
                variante="danger"
                onClick={() => void agir(() => repondreAbsence(entreprise.id, a, "refusee", reponse, nom), "Absence refusée")}
              >
                Refuser
              </Bouton>
            </>
          )}
          {!d.admin && a.user_id === d.moi && a.statut === "en_attente" && (
            <Bouton
              onClick={() =>
                void confirmer("Annuler cette demande ?").then((ok) => {
                  if (ok) void agir(() => annulerAbsence(a), "Demande annulée");
                })
              }
            >
              Annuler ma demande
            </Bouton>
          )}
          {d.admin && (
            <Bouton
              variante="discret"
              onClick={() =>
                void confirmer("Supprimer cette absence ? Elle ne comptera plus dans les congés ni dans les éléments de paie.").then(
                  (ok) => {
                    if (ok) void agir(() => supprimerAbsence(a), "Absence supprimée");
                  },
                )
              }
            >
              Supprimer
            </Bouton>
          )}
        </>
      }
    >
      <div className={styles.pile}>
        <dl className={styles.details}>
          <dt>Statut</dt>
          <dd>
            <Badge ton={s.ton}>{s.nom}</Badge>
          </dd>
          <dt>Du</dt>
          <dd>
            {dateLongue(a.debut)}
            {a.demi_debut ? " (après-midi)" : ""}
          </dd>
          <dt>Au</dt>
          <dd>
            {dateLongue(a.fin)}
            {a.demi_fin ? " (matin)" : ""}
          </dd>
          <dt>Décompté</dt>
          <dd>{`${texteJours(Number(a.jours) || 0)} ouvrables`}</dd>
          {a.created_at && (
            <>
              <dt>Demandé le</dt>
              <dd>{dateCourte(a.created_at)}</dd>
            </>
          )}
          {a.motif && (
            <>
              <dt>Message</dt>
              <dd>{a.motif}</dd>
            </>
          )}
          {a.traite_le && (a.statut === "acceptee" || a.statut === "refusee") && (
            <>
              <dt>{a.statut === "refusee" ? "Refusé par" : "Validé par"}</dt>
              <dd>{`${d.nom(a.traite_par)} · ${dateCourte(a.traite_le)}`}</dd>
            </>
          )}
          {a.reponse && (
            <>
              <dt>Réponse</dt>
              <dd>{a.reponse}</dd>
            </>
          )}
        </dl>
        {d.admin && a.statut === "en_attente" && (
          <Champ label="Réponse (facultatif)">
            <textarea rows={2} maxLength={300} value={reponse} onChange={(e) => setReponse(e.target.value)} />
          </Champ>
        )}
      </div>
    </Tiroir>
  );
}

export function CongesEquipe({ d }: { d: DonneesTemps }) {
  const [demande, setDemande] = useState(false);
  const [ouverte, setOuverte] = useState<string | null>(null);
  const [contrat, setContrat] = useState<string | null>(null);
  const [mois, setMois] = useState(d.aujourdhui.slice(0, 7));
  useIntention("absence", () => setDemande(true));
  const solde = (user: string) => soldeConges(user, d.absences, contratDe(d.contrats, user), d.reglages?.debut_periode_cp, d.aujourdhui);
  const mien = solde(d.moi);
  const periode = debutPeriodeConges(d.reglages?.debut_periode_cp, d.aujourdhui);
  const lundi = lundiDe(d.aujourdhui);
  const dimanche = decalerJour(lundi, 6);
  const acceptees = d.absences.filter((a) => a.statut === "acceptee");
  const absents = (de: string, a: string) => new Set(acceptees.filter((x) => x.debut <= a && x.fin >= de).map((x) => x.user_id)).size;
  const enAttente = d.absences.filter((a) => a.statut === "en_attente").length;
  const colonnes: Colonne<Absence>[] = [
    ...(d.admin ? [{ titre: "Personne", rendu: (a: Absence) => d.nom(a.user_id), tri: (a: Absence) => d.nom(a.user_id) }] : []),
    { titre: "Type", rendu: (a) => nomAbsence(a.type), tri: (a) => nomAbsence(a.type) },
    { titre: "Du", rendu: (a) => `${dateCourte(a.debut)}${a.demi_debut ? " (après-midi)" : ""}`, tri: (a) => a.debut },
    { titre: "Au", rendu: (a) => `${dateCourte(a.fin)}${a.demi_fin ? " (matin)" : ""}`, tri: (a) => a.fin },
    { titre: "Jours", nombre: true, rendu: (a) => texteJours(Number(a.jours) || 0), tri: (a) => Number(a.jours) || 0 },
    { titre: "Demandé le", rendu: (a) => dateCourte(a.created_at), tri: (a) => a.created_at ?? "" },
    {
      titre: "Statut",
      rendu: (a) => {
        const s = statut(a);
        return <Badge ton={s.ton}>{s.nom}</Badge>;
      },
      tri: (a) => a.statut,
    },
  ];
  const filtres: FiltreTableau<Absence>[] = [
    { id: "attente", nom: "À valider", test: (a) => a.statut === "en_attente" },
    { id: "acceptees", nom: "Acceptées", test: (a) => a.statut === "acceptee" },
    { id: "avenir", nom: "À venir", test: (a) => a.statut === "acceptee" && a.fin >= d.aujourdhui },
    { id: "refusees", nom: "Refusées", test: (a) => a.statut === "refusee", plus: true },
    { id: "annulees", nom: "Annulées", test: (a) => a.statut === "annulee", plus: true },
  ];
  const absence = ouverte ? d.absences.find((a) => a.id === ouverte) : undefined;
  return (
    <div className={styles.pile}>
      <LigneStats
        items={
          d.admin
            ? [
                {
                  label: "Demandes à valider",
                  valeur: String(enAttente),
                  ton: enAttente ? "orange" : undefined,
                  detail: enAttente ? "Clique une ligne pour répondre" : "Rien en attente",
                },
                { label: "Absents aujourd'hui", valeur: String(absents(d.aujourdhui, d.aujourdhui)) },
                { label: "Absents cette semaine", valeur: String(absents(lundi, dimanche)) },
                {
                  label: "Mon solde de congés",
                  valeur: texteJours(mien.solde),
                  detail: "Estimation",
                  aide: "Report + acquis depuis le début de la période − pris",
                },
              ]
            : [
                {
                  label: "Mon solde de congés",
                  valeur: texteJours(mien.solde),
                  detail: "Estimation",
                  aide: "Report + acquis depuis le début de la période − pris",
                },
                { label: "Acquis", valeur: texteJours(mien.acquis), detail: `depuis le ${dateCourte(mien.debutPeriode)}` },
                { label: "Pris ou prévus", valeur: texteJours(mien.pris), detail: "Congés acceptés" },
                { label: "En attente", valeur: texteJours(mien.enAttente), ton: mien.enAttente ? "orange" : undefined },
              ]
        }
      />
      <div>
        <Bouton variante="principal" icone="plus" onClick={() => setDemande(true)}>
          {d.admin ? "Poser une absence" : "Demander un congé"}
        </Bouton>
      </div>
      <CalendrierConges d={d} mois={mois} onMois={setMois} onOuvrir={setOuverte} />
      <Carte titre={d.admin ? "Demandes" : "Mes demandes"} serre>
        <Tableau
          lignes={d.absences}
          colonnes={colonnes}
          cle={(a) => a.id ?? `${a.user_id}${a.debut}`}
          filtres={filtres}
          recherche={(a) => `${d.nom(a.user_id)} ${nomAbsence(a.type)}`}
          triInitial={{ col: d.admin ? 2 : 1, desc: true }}
          onLigne={(a) => setOuverte(a.id ?? null)}
          exporter={d.admin ? "Congés et absences" : undefined}
          unite={["demande", "demandes"]}
          vide={
            <div>
              <strong>Aucune demande</strong>
              <p className="doux">
                {d.admin
                  ? "Les demandes de l'équipe arrivent ici, tu les acceptes ou refuses en un clic."
                  : "Demande un congé avec le bouton en haut : ton responsable le valide."}
              </p>
            </div>
          }
        />
      </Carte>
      {d.admin && (
        <Carte titre="Soldes de congés payés" serre>
          <Tableau
            lignes={d.personnes}
            cle={(p) => p.id}
            onLigne={(p) => setContrat(p.id)}
            unite={["personne", "personnes"]}
            colonnes={[
              {
                titre: "Personne",
                rendu: (p) => {
                  const c = contratDe(d.contrats, p.id);
                  return (
                    `${p.nom} · ${texteHeures(c.heures_semaine)} h / ` +
                    `semaine${c.date_entree ? ` · depuis le ${dateCourte(c.date_entree)}` : ""}`
                  );
                },
              },
              { titre: "Report", nombre: true, rendu: (p) => texteJours(solde(p.id).report) },
              { titre: "Acquis", nombre: true, rendu: (p) => texteJours(solde(p.id).acquis) },
              { titre: "Pris ou prévus", nombre: true, rendu: (p) => texteJours(solde(p.id).pris) },
              { titre: "En attente", nombre: true, rendu: (p) => texteJours(solde(p.id).enAttente) },
              {
                titre: "Solde estimé",
                nombre: true,
                rendu: (p) => {
                  const s = solde(p.id).solde;
                  return <span className={s < 0 ? "ton-rouge" : undefined}>{texteJours(s)}</span>;
                },
              },
            ]}
          />
          <p className="doux">
            2,5 jours ouvrables par mois travaillé (30 par an), période du {texteJourAnnee(periode)} au{" "}
            {texteJourAnnee(finPeriodeConges(periode))}. Arrêt maladie : 2 jours par mois (24 au plus) depuis la loi du 22 avril 2024 ;
            accident du travail : 2,5 jours. Estimation : ton comptable fait foi. Clique une personne pour régler son contrat.
          </p>
        </Carte>
      )}
      {contrat && <ContratSalarie d={d} user={contrat} onFermer={() => setContrat(null)} />}
      {absence && <ReponseAbsence d={d} a={absence} onFermer={() => setOuverte(null)} />}
      {demande && <DemandeAbsence d={d} onFermer={() => setDemande(false)} />}
    </div>
  );
}
