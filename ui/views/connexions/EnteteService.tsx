// The head of a service's dialog: its small tile, what it brings, where it lands, and its state.
import type { ReactNode } from "react";
import type { ServiceConnexion } from "./catalogue";
import { TuileConnexion } from "./TuileConnexion";
import styles from "./connexions.module.css";

export function EnteteService({ service, etat }: { service: ServiceConnexion; etat: ReactNode }) {
  return (
    <div className={styles.entete}>
      <TuileConnexion service={service} petite />
      <div className={styles.enteteTextes}>
        <p>{service.quoi}</p>
        <p className="doux">Dans Vestrio : {service.pour}</p>
        <div className={styles.enteteEtat}>{etat}</div>
      </div>
    </div>
  );
}
