// The appointments page: the week of customer appointments, the online requests, the week's
// figures, the form of an appointment and the editors of services, opening hours and booking.
import { useMemo, useState } from "react";
import { useBoiteMail } from "../donnees/boitesMail";
import { useLignes } from "../donnees";
import type { Contact, Produit, ReservationReglages } from "../donnees/lignes";
import {
  Bouton,
  confirmer,
  decalerJourIso,
  formaterEuros,
  instantParis,
  jourParis,
  LigneStats,
  lundiIso,
  MenuActions,
  Page,
  Squelette,
  texteJourIso,
  toast,
  useContexte,
  useIntention,
  Vide,
} from "../kit";
import { accepterRdv, copierLien, encaisserRdv, envoyerRappelRdv, questionRefus, refuserRdv, type ContexteRdv } from "./rdv/actions";
import { chiffresSemaine, deplacerAuJour, prixRdv, rdvEnConflit, texteDeplace, type RendezVous } from "./rdv/agenda";
import { DemandesEnLigne } from "./rdv/DemandesEnLigne";
import { DetailSemaine } from "./rdv/DetailSemaine";
import { changerStatut, deplacerRdv } from "./rdv/ecritures";
import { EditeurPrestations } from "./rdv/EditeurPrestations";
import { FormulaireRdv, nouvelleSaisie, saisieDe, type SaisieRdv } from "./rdv/FormulaireRdv";
import { useReglagesRappels } from "./partages/rappels/reglages";
import { HorairesOuverture } from "./rdv/HorairesOuverture";
import { lienReservation, lireHoraires } from "./rdv/prestations";
import { ReglagesReservation } from "./rdv/ReglagesReservation";
import { SemaineRdv } from "./rdv/SemaineRdv";
import styles from "./rdv/rdv.module.css";

type Editeur = "prestations" | "horaires" | "reservation" | null;

function periode(lundi: string): string {
  const dimanche = decalerJourIso(lundi, 6);
  const jour = (j: string) => Number(j.slice(8));
  const mois = (j: string) => texteJourIso(j, { month: "short" });
  return lundi.slice(0, 7) === dimanche.slice(0, 7)
    ? `${jour(lundi)} – ${jour(dimanche)} ${mois(dimanche)} ${dimanche.slice(0, 4)}`
    : `${jour(lundi)} ${mois(lundi)} – ${jour(dimanche)} ${mois(dimanche)} ${dimanche.slice(0, 4)}`;
}

export default function PageRendezVous() {
  const { entreprise, admin, creer } = useContexte();
  const e = entreprise?.id ?? null;
  const [lundi, setLundi] = useState(() => lundiIso(jourParis()));
  const [formulaire, setFormulaire] = useState<{ saisie: SaisieRdv; rdv: RendezVous | null; n: number } | null>(null);
  const [editeur, setEditeur] = useState<Editeur>(null);
  const debut = instantParis(lundi, 0).toISOString();
  const fin = instantParis(decalerJourIso(lundi, 7), 0).toISOString();
  const aujourdhui = useMemo(() => instantParis(jourParis(), 0).toISOString(), []);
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
  const { lignes: contacts } = useLignes<Contact>("contacts", e, { ordre: "nom" });
  const { lignes: reglagesLus } = useLignes<ReservationReglages>("reservation_reglages", e);
  const { reglages: reglagesRappels } = useReglagesRappels(e);
  // The services alone: the page, its form and its editors offer no other article of the catalogue.
  const { lignes: prestations } = useLignes<Produit>("produits", e, { ordre: "nom", filtre: (q) => q.eq("type", "prestation") });
  const { cle: cleBoite } = useBoiteMail(useContexte().entreprise?.slug);
  const reglages = reglagesLus[0] ?? null;
  const actives = prestations.filter((p) => p.actif !== false);
  const horaires = useMemo(() => lireHoraires(entreprise?.horaires), [entreprise?.horaires]);
  const conflits = useMemo(() => {
    const deLaSemaine = new Set(semaine.map((r) => r.id));
    return rdvEnConflit([...semaine, ...demandes.filter((d) => !deLaSemaine.has(d.id))]);
  }, [semaine, demandes]);
  const chiffres = useMemo(() => chiffresSemaine(semaine, prestations, horaires), [semaine, prestations, horaires]);

  const nouveau = (jour: string | null) => setFormulaire({ saisie: nouvelleSaisie(jour, actives), rdv: null, n: Date.now() });
  useIntention("rdv", () => nouveau(jourParis()));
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
  const deplacer = async (r: RendezVous, jour: string) => {
    const d = deplacerAuJour(r, jour);
    try {
      await deplacerRdv(r.id, d.debut, d.fin);
      toast(texteDeplace(d.debut));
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
          <Bouton icone="gauche" title="Semaine précédente" onClick={() => setLundi(decalerJourIso(lundi, -7))} />
          <Bouton onClick={() => setLundi(lundiIso(jourParis()))}>Cette semaine</Bouton>
          <Bouton icone="droite" title="Semaine suivante" onClick={() => setLundi(decalerJourIso(lundi, 7))} />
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
              lundi={lundi}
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
            onRappel: (r) => void envoyerRappelRdv(contexte, r, reglagesRappels).catch((err: Error) => toast(err.message)),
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
