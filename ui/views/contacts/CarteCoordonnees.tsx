// The sheet's coordinates card: name, e-mail, phone, address, the shop's newsletter and the next appointment.
import type { ReactNode } from "react";
import { Badge, Carte, heureCourte } from "../../kit";
import type { EvenementContact } from "./activite";
import { ecrireA } from "./liens";
import { aSociete, dateContact, instant } from "./modele";
import { deLaBoutique } from "../partages/contacts";
import type { Contact } from "../../donnees/lignes";
import styles from "./contacts.module.css";

function Ligne({ label, children }: { label: string; children: ReactNode }) {
  return (
    <div className={styles.coordonnee}>
      <dt className="doux">{label}</dt>
      <dd>{children}</dd>
    </div>
  );
}

/** The earliest appointment still to come that is not cancelled. */
export function prochainRendezVous(evenements: EvenementContact[], maintenant: number): EvenementContact | undefined {
  return evenements
    .filter((e) => e.statut !== "annule" && instant(e.debut) > maintenant)
    .sort((a, b) => instant(a.debut) - instant(b.debut))[0];
}

export function CarteCoordonnees({
  contact,
  evenements,
  maintenant,
}: {
  contact: Contact;
  evenements: EvenementContact[];
  maintenant: number;
}) {
  const prochain = prochainRendezVous(evenements, maintenant);
  return (
    <Carte titre="Coordonnées">
      <dl className={styles.coordonnees}>
        {aSociete(contact) && <Ligne label="Nom">{contact.nom}</Ligne>}
        <Ligne label="E-mail">
          {contact.email ? (
            <a
              href={`mailto:${contact.email}`}
              title={contact.email}
              onClick={(e) => {
                e.preventDefault();
                ecrireA(contact.email as string);
              }}
            >
              {contact.email}
            </a>
          ) : (
            "—"
          )}
        </Ligne>
        <Ligne label="Téléphone">{contact.telephone || "—"}</Ligne>
        <Ligne label="Adresse">
          <span className={styles.adresse} title={contact.adresse || undefined}>
            {contact.adresse || "—"}
          </span>
        </Ligne>
        {deLaBoutique(contact) && (
          <Ligne label="Newsletter">
            {contact.infos_boutique?.newsletter ? <Badge ton="vert">Inscrit</Badge> : <span className="doux">Non inscrit</span>}
          </Ligne>
        )}
        {prochain && (
          <Ligne label="Prochain rendez-vous">{`${dateContact(prochain.debut, maintenant)} · ${heureCourte(prochain.debut)}`}</Ligne>
        )}
      </dl>
    </Carte>
  );
}
