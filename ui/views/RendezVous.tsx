// The appointments page: the week of customer appointments, the online requests, the week's
// figures, the form of an appointment and the editors of services, opening hours and booking.
import { useMemo, useState } from "react";
import { useBoiteMail } from "../donnees/boitesMail";
import { useLignes } from "../donnees";
import type { Contact } from "../donnees/lignes";
import {
  Bouton,
  confirmer,
  formaterEuros,
  jourIso,
  LigneStats,
  MenuActions,
  Page,
  Squelette,
  toast,
  useContexte,
  useIntention,
  Vide,
} from "../kit";
import { useCatalogue } from "./produits/catalogue";
import { accepterRdv, copierLien, encaisserRdv, envoyerRappelRdv, questionRefus, refuserRdv, type ContexteRdv } from "./rdv/actions";
import { chiffresSemaine, deplacerAuJour, jourSuivant, lundiDe, prixRdv, rdvEnConflit, type RendezVous } from "./rdv/agenda";
import { DemandesEnLigne } from "./rdv/DemandesEnLigne";
import { DetailSemaine } from "./rdv/DetailSemaine";
import { changerStatut, deplacerRdv } from "./rdv/ecritures";
import { EditeurPrestations } from "./rdv/EditeurPrestations";
import { FormulaireRdv, nouvelleSaisie, saisieDe, type SaisieRdv } from "./rdv/FormulaireRdv";
import { HorairesOuverture } from "./rdv/HorairesOuverture";
import { estPrestation, lienReservation, lireHoraires, type ReservationReglages } from "./rdv/prestations";
import { ReglagesReservation } from "./rdv/ReglagesReservation";
import { SemaineRdv } from "./rdv/SemaineRdv";
import styles from "./rdv/rdv.module.css";

const kSemaine = 7 * 86_400_000;
type Editeur = "prestations" | "horaires" | "reservation" | null;

function periode(lundi: Date): string {
  const dimanche = jourSuivant(lundi, 6);
  const mois = (d: Date) => d.toLocaleDateString("fr-FR", { month: "short" });
  return lundi.getMonth() === dimanche.getMonth()
    ? `${lundi.getDate()} – ${dimanche.getDate()} ${mois(dimanche)} ${dimanche.getFullYear()}`
    : `${lundi.getDate()} ${mois(lundi)} – ${dimanche.getDate()} ${mois(dimanche)} ${dimanche.getFullYear()}`;
}

export default function PageRendezVous() {
  const { entreprise, admin, creer } = useContexte();
  const e = entreprise?.id ?? null;
  const [lundi, setLundi] = useState(() => lundiDe(new Date()));
  const [formulaire, setFormulaire] = useState<{ saisie: SaisieRdv; rdv: RendezVous | null; n: number } | null>(null);
  const [editeur, setEditeur] = useState<Editeur>(null);
  const debut = lundi.toISOString();
  const fin = new Date(lundi.getTime() + kSemaine).toISOString();
  const aujourdhui = useMemo(() => {
    const d = new Date();
    d.setHours(0, 0, 0, 0);
    return d.toISOString();
  }, []);
  const { lignes: semaine, charge } = useLignes<RendezVous>("evenements", e, {
    ordre: "debut",
    cle: `rdv-semaine-${debut}`,
    filtre: (q) => q.eq("type", "rdv").gte("debut", debut).lt("debut", fin),
  });
  const { lignes: demandes } = useLignes<RendezVous>("evenements", e, {
    ordre: "debut",
    cle: `rdv-demandes-${aujourdhui}`,
    filtre: (q) => q.eq("type", "rdv").eq("statut", "a_confirmer").gte("debut", aujourdhui),
  });
  const { lignes: contacts } = useLignes<Contact>("contacts", e, { ordre: "nom", limite: 10_000 });
  const { lignes: reglagesLus } = useLignes<ReservationReglages>("reservation_reglages", e);
  const { lignes: catalogue } = useCatalogue();
  const { cle: cleBoite } = useBoiteMail();
  const reglages = reglagesLus[0] ?? null;
  const prestations = useMemo(() => catalogue.filter(estPrestation), [catalogue]);
  const actives = prestations.filter((p) => p.actif !== false);
  const horaires = useMemo(() => lireHoraires(entreprise?.horaires), [entreprise?.horaires]);
  const conflits = useMemo(
    () => rdvEnConflit([...semaine, ...demandes.filter((d) => !semaine.some((s) => s.id === d.id))]),
    [semaine, demandes],
  );
  const chiffres = useMemo(() => chiffresSemaine(semaine, prestations, horaires), [semaine, prestations, horaires]);

  const nouveau = (jour: Date | null) => setFormulaire({ saisie: nouvelleSaisie(jour, actives), rdv: null, n: Date.now() });
  useIntention("rdv", () => nouveau(new Date()));
  if (!e || !entreprise) return null;

  const contexte: ContexteRdv = {
    entrepriseId: e,
    prestations,
    contacts,
    cleBoite,
    firme: {
      nom: entreprise.nom,
      adresse: entreprise.adresse as string | null,
      telephone: entreprise.telephone as string | null,
      tva_applicable: entreprise.tva_applicable === true,
    },
  };
  const montrer = (travail: Promise<string>) => travail.then(toast, (err: Error) => toast(err.message));
  const accepter = (r: RendezVous) => void montrer(accepterRdv(contexte, r));
  const refuser = async (r: RendezVous) => {
    if (!(await confirmer(questionRefus(contexte, r)))) return;
    await montrer(refuserRdv(contexte, r, reglages?.actif ? lienReservation(entreprise.slug) : null));
  };
  const encaisser = async (r: RendezVous) => {
    setFormulaire(null);
    await encaisserRdv(contexte, r, creer);
  };
  const statut = async (r: RendezVous, s: string) => {
    try {
      await changerStatut(r.id, s);
    } catch (err) {
      toast((err as Error).message);
      return;
    }
    setFormulaire((f) => (f ? { ...f, saisie: { ...f.saisie, statut: s }, rdv: f.rdv ? { ...f.rdv, statut: s } : null } : f));
    const prix = prixRdv(r, prestations);
    if (s === "fait" && prix > 0 && (await confirmer(`Encaisser ${formaterEuros(prix)} maintenant ? La facture s'ouvre déjà remplie.`))) {
      await encaisser({ ...r, statut: "fait" });
    }
  };
  const deplacer = async (r: RendezVous, jour: Date) => {
    const d = deplacerAuJour(r, jour);
    try {
      await deplacerRdv(r.id, d.debut, d.fin);
      const quand = new Date(d.debut);
      toast(
        `Déplacé au ${quand.toLocaleDateString("fr-FR", { weekday: "long", day: "numeric" })} à ${quand.toLocaleTimeString("fr-FR", { hour: "2-digit", minute: "2-digit" })}`,
      );
    } catch (err) {
      toast((err as Error).message);
    }
  };
  const ouvrir = (r: RendezVous) => setFormulaire({ saisie: saisieDe(r), rdv: r, n: Date.now() });

  return (
    <Page
      titre="Rendez-vous"
      classe="page-rdv"
      actions={
        <>
          <Bouton icone="gauche" title="Semaine précédente" onClick={() => setLundi(jourSuivant(lundi, -7))} />
          <Bouton onClick={() => setLundi(lundiDe(new Date()))}>Cette semaine</Bouton>
          <Bouton icone="droite" title="Semaine suivante" onClick={() => setLundi(jourSuivant(lundi, 7))} />
          <strong className={styles.periode}>{periode(lundi)}</strong>
          <Bouton variante="principal" icone="plus" onClick={() => nouveau(null)}>
            Nouveau rendez-vous
          </Bouton>
          <MenuActions
            items={[
              { nom: "Prestations (durées et prix)", icone: "etiquette", action: () => setEditeur("prestations") },
              { nom: "Horaires d'ouverture", icone: "horloge", action: () => setEditeur("horaires") },
              {
                nom: reglages?.actif ? "Réservation en ligne (ouverte)" : "Réservation en ligne…",
                icone: "lien",
                action: () => setEditeur("reservation"),
              },
            ]}
          />
        </>
      }
    >
      {!charge ? (
        <Squelette type="tableau" lignes={6} />
      ) : (
        <div className={styles.pile}>
          <DemandesEnLigne
            demandes={demandes}
            conflits={conflits}
            prestations={prestations}
            contacts={contacts}
            couleur={String(entreprise.couleur ?? "#38B6FF")}
            onOuvrir={ouvrir}
            onAccepter={accepter}
            onRefuser={(r) => void refuser(r)}
          />
          {semaine.length === 0 ? (
            <Vide
              icone="planning"
              titre="Aucun rendez-vous cette semaine"
              texte={
                actives.length === 0
                  ? "Commence par tes prestations (durée et prix) : chaque rendez-vous prendra le bon créneau et le bon tarif."
                  : reglages?.actif
                    ? "Ta page de réservation est ouverte : partage le lien à tes clients, ou ajoute un rendez-vous toi-même."
                    : "Ajoute un rendez-vous, ou ouvre la réservation en ligne pour que tes clients réservent eux-mêmes."
              }
              action={
                actives.length === 0 ? (
                  <Bouton onClick={() => setEditeur("prestations")}>Ajouter une prestation</Bouton>
                ) : reglages?.actif ? (
                  <Bouton icone="copier" onClick={() => void copierLien(lienReservation(entreprise.slug))}>
                    Copier le lien
                  </Bouton>
                ) : (
                  <Bouton onClick={() => setEditeur("reservation")}>Ouvrir la réservation en ligne</Bouton>
                )
              }
            />
          ) : (
            <LigneStats
              items={[
                chiffres.rdv,
                chiffres.clients,
                chiffres.chiffre,
                chiffres.absents,
                { ...chiffres.rempli, onClick: () => setEditeur("horaires") },
              ]}
            />
          )}
          <SemaineRdv
            lundi={lundi}
            rdvs={semaine}
            conflits={conflits}
            prestations={prestations}
            contacts={contacts}
            horaires={horaires}
            couleur={String(entreprise.couleur ?? "#38B6FF")}
            onOuvrir={ouvrir}
            onAjouter={nouveau}
            onDeplacer={(r, j) => void deplacer(r, j)}
          />
          {semaine.length > 0 && (
            <DetailSemaine
              lundi={jourIso(lundi)}
              rdvs={semaine}
              conflits={conflits}
              prestations={prestations}
              contacts={contacts}
              onOuvrir={ouvrir}
            />
          )}
        </div>
      )}
      {formulaire && (
        <FormulaireRdv
          key={formulaire.n}
          depart={formulaire.saisie}
          rdv={formulaire.rdv}
          prestations={prestations}
          contacts={contacts}
          horaires={horaires}
          onFermer={() => setFormulaire(null)}
          actions={{
            onAccepter: accepter,
            onRefuser: (r) => void refuser(r),
            onStatut: (r, s) => void statut(r, s),
            onEncaisser: encaisser,
            onRappel: (r) => void montrer(envoyerRappelRdv(contexte, r)),
          }}
        />
      )}
      {editeur === "prestations" && <EditeurPrestations prestations={prestations} rdvSemaine={semaine} onFermer={() => setEditeur(null)} />}
      {editeur === "horaires" && <HorairesOuverture onFermer={() => setEditeur(null)} />}
      {editeur === "reservation" && (
        <ReglagesReservation
          reglages={reglages}
          admin={admin}
          prestationsActives={actives.length}
          onFermer={() => setEditeur(null)}
          onHoraires={() => setEditeur("horaires")}
          onPrestations={() => setEditeur("prestations")}
        />
      )}
    </Page>
  );
}
